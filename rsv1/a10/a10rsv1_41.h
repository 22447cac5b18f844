#pragma once
// Section 4.1 of an RSV-1 report of the 2010 form: the list of the disabled employees
// (name, the medical certificate's period, the payments of the year and of the last
// three months) and the card of one ("  Карточка физического лица - инвалида"). A new
// row starts with the employee picker (an employee already in the list: "Повтор",
// the picker again; none chosen: no row); the card is saved only with both dates of
// the certificate ("Укажите дату"). The list is that of the later forms' sections:
// several rows marked are deleted together, a formed report refuses "Создать" and
// "Удалить" with "= Запрет =" / "Период закрыт".
#include "rsv1/a14/a14rsv1_sec345.h"

class TA10RSV1_41_bk : public TA14RSV1_row_bk {
    Q_OBJECT
public:
    explicit TA10RSV1_41_bk(QWidget *parent = nullptr);
    void BookSave() override;
};

namespace rsv1::a10 {
// The list window of 4.1.
ListWindowSpec PersonsWindow();
// Registers the window with the report window under "41".
void RegisterPersonsList();
}
