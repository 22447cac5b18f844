/*
 * Holds the register dataset of 4-FSS reports and writes new reports. Rows are read through
 * AFSS4_SEL and AFSS4_REF, and qAFSS4CalcFields then adds the display texts made by PeriodText and
 * PeriodKorText. CreateReport bypasses the dataset and works on the database directly, so its
 * caller has to reopen the register to see the new row.
 */
#include "fss4/afss4_dm.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"

#include <QThread>

TAFSS4_dm *AFSS4_dm = nullptr;

TAFSS4_dm::TAFSS4_dm(QObject *owner) : TBase_dm(owner)
{
    setObjectName(QStringLiteral("AFSS4_dm"));
    qAFSS4 = new DataSet(zr_dm->db, this);
    qAFSS4->setObjectName(QStringLiteral("qAFSS4"));
    qAFSS4->setSelectSql(QStringLiteral("select * from AFSS4_SEL(:IND_)"));
    qAFSS4->setRefreshSql(QStringLiteral("select * from AFSS4_REF(:NMR)"));
    // MS1, MS2 and GOD, which the calculated fields read, are not among the columns written back.
    qAFSS4->setTable({"AFSS4", {"NMR"}, {"DAT", "NMP", "KOR", "DOT", "STS", "STR", "PRM", "FNM"}});
    // The starting value only; the module window reads the current one when it looks for the
    // previous report.
    qAFSS4->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    AddCalcField(*qAFSS4, QStringLiteral("DAT_G"), ftString, 10);
    AddCalcField(*qAFSS4, QStringLiteral("PER_G"), ftString, 18);
    // Twenty characters fit 11 for the period, six blanks and three for "/02".
    AddCalcField(*qAFSS4, QStringLiteral("PERK_G"), ftString, 20);
    AddCalcField(*qAFSS4, QStringLiteral("FNM_G"), ftString, 21);
    qAFSS4->onCalcFields = [this](DataSet &ds) { qAFSS4CalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxAFSS4"), qAFSS4);
}

TAFSS4_dm::~TAFSS4_dm()
{
    if (AFSS4_dm == this)
        AFSS4_dm = nullptr;
}

QString TAFSS4_dm::PeriodText(const QString &ms1, const QString &ms2, const QString &god)
{
    return QLatin1Char(' ') + ms1.trimmed() + QLatin1Char('-') + ms2.trimmed() + QLatin1Char(':') + god.trimmed();
}

QString TAFSS4_dm::PeriodKorText(const QString &per, int kor, int dot)
{
    // A first report with application 2 gets six blanks and then "/02"; correction 12 without an
    // application ends in ".012".
    QString s = per + (kor != 0 ? QLatin1Char('.') + PadLeftVar(kor, 3, QLatin1Char('0')) : QString(6, QLatin1Char(' ')));
    if (dot != 0)
        s += QLatin1Char('/') + PadLeftVar(dot, 2, QLatin1Char('0'));
    return s;
}

void TAFSS4_dm::qAFSS4CalcFields(DataSet &ds)
{
    auto text = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(ds.value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), false));
    const QString per = PeriodText(text("MS1"), text("MS2"), text("GOD"));
    ds.setValue(QStringLiteral("PER_G"), per);
    ds.setValue(QStringLiteral("PERK_G"), PeriodKorText(per, ds.fieldByName(QStringLiteral("KOR"))->asInteger(),
                                                        ds.fieldByName(QStringLiteral("DOT"))->asInteger()));
    // The stored file name is shown only while STS is "*".
    ds.setValue(QStringLiteral("FNM_G"), text("STS") == QLatin1String("*") ? QLatin1Char(' ') + text("FNM") : QString());
}

int TAFSS4_dm::CreateReport(Database &db, qint64 nmr, const QDate &date, int nmp,
                            const std::function<void()> &more)
{
    // Attempts run from 0 to 100 with 20 ms between them, so a number that stays taken is given up
    // after about two seconds of waiting and the last error goes to the caller. Other errors leave
    // at once.
    for (int attempt = 0;; ++attempt) {
        try {
            // Declared inside the try block, so it is destroyed before the handler runs and its
            // transaction is not held during the pause.
            WriteScope w(db);
            const int kor = db.selectValue(QStringLiteral("select KOR from AFSS4_NEW(:NMR_, :DAT_, :NMP_)"),
                                           {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("DAT_"), date},
                                            {QStringLiteral("NMP_"), nmp}}).toInt();
            // Runs again on every attempt, so it must do nothing that cannot be repeated after a
            // rollback.
            if (more)
                more();
            w.commit();
            return kor;
        } catch (const DbError &e) {
            // Another workstation wrote (or is writing) a report of the period with the
            // same number: once its transaction ends, the next number is free.
            const bool taken = e.violates(QStringLiteral("UNQ$AFSS4")) || e.hasCode(FbCode::LockConflict) ||
                               e.hasCode(FbCode::Deadlock);
            if (!taken || attempt >= 100)
                throw;
            QThread::msleep(20);
        }
    }
}

// Names the same constraint that CreateReport tests, here for a correction number typed on the
// card.
const CorrectionScope &FssCorrections()
{
    static const CorrectionScope s{QStringLiteral("AFSS4"), QStringLiteral("UNQ$AFSS4"), {}};
    return s;
}
