/*
 * Describes and runs the two line tables of a certificate on one base, TRowsFrame. spec() turns
 * the incomes flag into the data set, columns, defaults and card the base works with; both tables
 * share the key NMB and the parent field NMA. The class adds what belongs to the income table
 * alone: the month of a new income and the command that attaches a deduction. NBB links the lines:
 * in an attached deduction it holds the NMB of its income, in an income it is null.
 */
#include "ndfl/ndfl2/a10ndfl2b_frame.h"

#include "core/zrfuncs.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2b_bk.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QKeySequence>

namespace {

RowsFrameSpec spec(bool incomes)
{
    RowsFrameSpec s{.name = incomes ? "A10NDFL2B_frame" : "A10NDFL2C_frame",
                    .dataSet = [incomes] { return incomes ? A10NDFL2_dm->qA10NDFL2B : A10NDFL2_dm->qA10NDFL2C; },
                    .key = "NMB"};
    if (incomes) {
        s.columns = {{"MES", QStringLiteral("Мес"), 1, 25}, {"KOD", QStringLiteral("Код"), 2, 35},
                     {"SMM_G", QStringLiteral("ДохВыч"), 2, 80}};
        s.keyLabels = {QStringLiteral("  ~"), QStringLiteral("v-выч")};
        // A new income: code 2000, attached to nothing (its month: aInsExecute).
        s.defaults = [](::DataSet &lines) {
            lines.setValue(QStringLiteral("DXV"), QStringLiteral("d"));
            lines.setValue(QStringLiteral("NBB"), QVariant());
            lines.setValue(QStringLiteral("KOD"), QStringLiteral("2000"));
        };
        s.card = [] { return new TA10NDFL2B_bk; };
        s.cardAlign = 1;
        s.align = 1;   // the delete question too, right edges with the grid
    } else {
        s.columns = {{"KOD", QStringLiteral("Код"), 1, 32}, {"SMM_G", QStringLiteral("СтСцИмВыч"), 2, 85}};
        // A line of the deduction table stands by itself: no income in NBB and no month. Its code
        // is left for the user to enter in the card.
        s.defaults = [](::DataSet &lines) {
            lines.setValue(QStringLiteral("DXV"), QStringLiteral("v"));
            lines.setValue(QStringLiteral("NBB"), QVariant());
            lines.setValue(QStringLiteral("MES"), QString());
            lines.setValue(QStringLiteral("KOD"), QString());
        };
        s.card = [] { return new TA10NDFL2C_bk; };
        s.cardAlign = 0;
    }
    s.parent = "NMA";
    s.title = incomes ? "F2:" : "F3:";
    s.titlePointSize = 0;
    s.lockOpen = true;
    s.append = true;
    return s;
}

} // namespace

TA10NDFL2B_frame::TA10NDFL2B_frame(QWidget *parent, bool incomes) : TRowsFrame(spec(incomes), parent), m_incomes(incomes)
{
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    Lines = Rows;
    Lines->setParam(QStringLiteral("NMA_"), QVariant());
    // In the deduction table aVch and tbVch stay null, hence the test of aVch in SetReadOnly.
    if (incomes)
        aVch = AddCommand("tbVch", &tbVch, QKeySequence(Qt::ALT | Qt::Key_V), QStringLiteral("Выч"),
                          [this] { aVchExecute(); });
}

// The data sets belong to the data module, which may already be gone or replaced; comparing the
// pointers first keeps a stale Lines from being dereferenced.
TA10NDFL2B_frame::~TA10NDFL2B_frame()
{
    if (A10NDFL2_dm && (Lines == A10NDFL2_dm->qA10NDFL2B || Lines == A10NDFL2_dm->qA10NDFL2C))
        Lines->close();
}

void TA10NDFL2B_frame::SetReadOnly(bool on)
{
    // Kept here as well because aInsExecute and aVchExecute test it before they touch the lines.
    ReadOnly = on;
    TRowsFrame::SetReadOnly(on);
    if (on && aVch)
        LockAction(aVch);
}

// Attached deductions have a blank month and are skipped. Months 01, 03 and a blank give top 3 and
// so "04": the gap at 02 is not filled. With 12 present, 13 is cut back to "12". Rows are read by
// index, so the current line stays current.
QString TA10NDFL2B_frame::NextMonth(::DataSet &lines)
{
    int top = 0;
    if (lines.isActive()) {
        const int mes = lines.fieldByName(QStringLiteral("MES"))->index();
        for (int row = 0; row < lines.recordCount(); ++row) {
            const QString m = lines.valueAt(row, mes).toString().trimmed();
            if (!m.isEmpty())
                top = std::max(top, m.toInt());
        }
    }
    return QStringLiteral("%1").arg(std::min(top + 1, 12), 2, 10, QLatin1Char('0'));
}

void TA10NDFL2B_frame::aInsExecute()
{
    if (!m_incomes)
        return TRowsFrame::aInsExecute();
    if (ReadOnly)
        return;
    g->clearSelection();
    Run([this] {
        // The month after the last one, read before the new line joins them.
        const QString month = NextMonth(*Lines);
        InsertRow([month](::DataSet &lines) { lines.setValue(QStringLiteral("MES"), month); });
    });
}

void TA10NDFL2B_frame::aVchExecute()
{
    if (ReadOnly || !m_incomes || Lines->isEmpty())
        return;
    Run([this] {
        // Attached to the current income, or to the income the current deduction is.
        const QVariant nbb = Lines->value(QStringLiteral("NBB"));
        const QVariant income = nbb.isNull() ? Lines->value(QStringLiteral("NMB")) : nbb;
        // With income 10 and its deduction 11, the command gives NBB = 10 from either line, so
        // deductions do not nest. The key is taken before the insert, which makes the new line
        // current.
        InsertRow([income](::DataSet &lines) {
            lines.setValue(QStringLiteral("MES"), QString());
            lines.setValue(QStringLiteral("KOD"), QString());
            lines.setValue(QStringLiteral("NBB"), income);
        });
    });
}
