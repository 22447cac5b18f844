/*
 * Runs the print preparation window for the SZV-M form with its template name set beforehand.
 */
#include "ndfl/szvm/a16szvm_pp.h"

TA16SZVM_pp::TA16SZVM_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("A16SZVM_pp"));
}

void PrintSzvmReport(QWidget *owner)
{
    TA16SZVM_pp pp(owner);
    pp.ReportName = QStringLiteral("p_a16szvm");
    pp.exec();
}
