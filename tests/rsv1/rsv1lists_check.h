#pragma once
// What a list of a formed RSV-1 report does, whatever the form: "Создать" and
// "Удалить" are locked and, reached anyway, say "= Запрет =" / "Период закрыт" and
// change nothing; the row card opens read only with only "Закрыть" (`onCard` looks
// further at it before it closes); the totals still open.
#include <functional>

class TRowsFrame;
class TA14RSV1_row_bk;

namespace rsv1test {
void CheckFormedList(TRowsFrame *list, const std::function<void(TA14RSV1_row_bk *)> &onCard = {});
}
