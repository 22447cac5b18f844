#include "personified/szvk/a02szvk_bk.h"

#include "core/cardtable.h"
#include "core/mainwindow.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zr_dm.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvk_ops.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

namespace {

const CardTable &yearCard()
{
    static const CardTable table = {
        {.kind = CardKind::Text, .name = "eGOD", .at = {300, 8, 60, 22}, .caption = "Год", .captionWidth = 30,
         .field = "GODP", .source = 1, .editable = EditableUnless("formed"), .mask = "9999"},
    };
    return table;
}

} // namespace

TA02SZVK_bk::TA02SZVK_bk(QWidget *parent) : TA10ADV62_bk(parent)
{
    setObjectName(QStringLiteral("A02SZVK_bk"));
    CreateEditors(yearCard());
    eGOD = Editor<TZREditEh>("eGOD");
    tPER->hide();
}

void TA02SZVK_bk::CopyRows(qint64 source, qint64 target)
{
    szvk::CopyReportRows(zr_dm->db, source, target);
}

::DataSet *TA02SZVK_bk::HeaderDataSet() const
{
    return A02SZVK_dm->qA02SZVK;
}

void TA02SZVK_bk::FormShow()
{
    if (!m_yearSetUp) {
        m_yearSetUp = true;
        RegisterSource->setDataSet(AVERTAN_dm->qAVERTAN);
        const bool formed = AVERTAN_dm->qAVERTAN->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
        SetupEditors(yearCard(), {.sources = {Tzr_bk::DataSource, RegisterSource}, .conditions = {{"formed", formed}}});
        // The record covers work before 2002: the first year it is made for is 2002,
        // the last the work date's, never a year to come.
        eGOD->setYears(FirstYear, std::max(FirstYear, WorkDate().year()));
    }
    TA10ADV62_bk::FormShow();
    // The year is set up before the editors it follows: it comes after the date in
    // the tab order, and the card opens with the keyboard in the date, not in "Год".
    if (m_yearSetUp && !m_yearOrdered) {
        m_yearOrdered = true;
        QWidget::setTabOrder(dDAT, eGOD);
    }
    FocusFirstEditor();
}

int ShowSzvkCard(QWidget *control, TPrms *bag)
{
    TA02SZVK_bk *bk = nullptr;
    return ShowBook(bk, 0, control, bag);
}
