#pragma once
// The export dialog of a formed ADV-6-2 report: the output folder ([e-otch] dir of
// the settings file), the inventory's file name, and "Создать", which lists what the
// Fund's schemas would refuse (and then writes nothing), checks the folder and
// writes the inventory and every pack file in one run.
#include "core/zr_bk.h"

class QLabel;
class TZREditEh;

class TA10ADV62_exp : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62_exp(QWidget *parent = nullptr);
    TZREditEh *eEOtchDir = nullptr;
    QLabel *Label3 = nullptr, *Label2 = nullptr, *lFileName = nullptr;
    QString FileName;          // the inventory's file name

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};
