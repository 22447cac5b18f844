#pragma once
// The RSV-1 register: one row per RSV-1 report of any yearly form (ARSV1). The
// register's current row is "the report" for every window, card and procedure of
// the family.
#include "core/base_dm.h"
#include "core/corrections.h"

#include <QList>
#include <QObject>
#include <QVariant>

class DataSet;

class TARSV1_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TARSV1_dm(QObject *owner = nullptr);
    ~TARSV1_dm() override;

    // ARSV1_SEL(:IND_) ("DAT" or "NMP"), rows re-read through ARSV1_REF(:NMR);
    // calculated DAT_G, PER_G, PERK_G, PCH_G.
    DataSet *qARSV1 = nullptr;

    void qARSV1CalcFields(DataSet &ds);

    // " 04-06:2014" and, for a correction, ".002".
    static QString PeriodKorText(const QVariant &nmp, const QString &ms1, const QString &ms2, const QString &god,
                                 const QVariant &kor);
    // " 00012 - 00015" for a formed report; empty otherwise.
    static QString PackRangeText(const QString &sts, const QVariant &pch, const QVariant &pch2);

    // The next correction number of a period: one more than the highest, 0 for the
    // first report. Read in the write transaction inside a write scope, so that a
    // command sees its own rows.
    static int NextKor(int nmp);
    // Posts a new register row; when another workstation took its correction number
    // meanwhile (UNQ$ARSV1), takes the next one and posts again.
    static void PostNewRow(DataSet &reg);

    // The report a new report of period `nmp` carries over: of the accepted reports
    // of the previous quarter, the one nearest the end of the register in the order
    // `ind` shows it ("DAT" by date, "NMP" by period). Null when there is none, and
    // always in a first quarter.
    static QVariant PreviousAccepted(int nmp, const QString &ind);

    // The first pack number proposed when a report of `year` is formed: one more
    // than the highest number below the personified reports' range that the year's
    // formed and loaded reports hold (calculations, section 6 packs, received ones
    // too: packnumbers::Proposal), 1 when there is none.
    // Report `nmr` formed again is offered the number it was last formed with, while
    // no other report of the year holds it.
    static int ProposedPack(const QString &year, qint64 nmr = 0);
};

extern TARSV1_dm *ARSV1_dm;

// The register's row set: its current row is the report the family's windows work on.
inline DataSet *Rsv1Register() { return ARSV1_dm->qARSV1; }

// The two sources of a report card's editors (CardEditor::source): the yearly
// form's own row of the report and the register's row.
enum Rsv1CardSource { FromReport = 0, FromRegister = 1 };

// The Fund counts an RSV-1 report's corrections per period.
const CorrectionScope &Rsv1Corrections();
