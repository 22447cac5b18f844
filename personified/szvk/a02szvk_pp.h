#pragma once
// The printed SZV-K report: for every pack its two inventory pages ("p_a02adv61",
// "p_a02adv61r"), then the SZV-K form ("p_a02szvk") of each document of the pack with
// the employee's seniority before 2002 in total, by territorial conditions, by
// special working conditions and by long service (mP_TS, mP_TU, mP_OU, mP_VL of the
// data module), all prepared when the window is made.
#include "core/zr_pp.h"

#include <QVariant>

class TA02SZVK_pp : public Tzr_pp {
    Q_OBJECT
public:
    // Prepares every page of report `nmr` (the print chain is opened and closed here).
    TA02SZVK_pp(QWidget *owner, const QVariant &nmr);
    void SetupReport() override {}

    static QStringList TemplateNames();
    // Whether every template is there; else says which is missing
    // ("Файл отчета не найден.") over `control`.
    static bool TemplatesPresent(QWidget *control);

    // The four totals of the document current in qP_A02SZVKA.
    static void FillTotals();

private:
    QVariant m_nmr;
    void PrepareAll();
};
