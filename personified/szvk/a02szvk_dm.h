#pragma once
// Every table of an SZV-K report: the insurer's details (A02SZVK), the documents
// (A02SZVKA), the organisations of a document (A02SZVKB), their period lines and
// additional lines (A02SZVKC), the packs (A02SZVKD); the read-only chain the print
// and the files read (packs, their documents, organisations, periods, additional
// lines and the further rows of a period); and the four tables of one employee's
// seniority totals that the printed form shows. Coefficients and shares are Decimal.
#include "core/base_dm.h"
#include "platform/common/decimal.h"

#include <QObject>

class DataSet;
class DataSource;
class MemTable;

class TA02SZVK_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA02SZVK_dm(QObject *owner = nullptr);
    ~TA02SZVK_dm() override;

    // A02SZVK_REF(:NMR_); OTV "1".
    DataSet *qA02SZVK = nullptr;
    // A02SZVKA_SEL(:NMR_, :NMD_); SVE_G, FIO_G, DR_G.
    DataSet *qA02SZVKA = nullptr;
    // A02SZVKB_SEL(:NMA_).
    DataSet *qA02SZVKB = nullptr;
    // A02SZVKC_SEL(:NMB_); PER_G, P14_G, P12_G, P13_G, P13D_G, P13E_G.
    DataSet *qA02SZVKC = nullptr;
    // A02SZVKD_SEL(:NMR_); SVE_G, FRM_G.
    DataSet *qA02SZVKD = nullptr;

    // The print chain: packs, then each one's documents, their organisations, the
    // organisation's periods, and under a period its further rows and additional
    // lines (each additional line with further rows of its own).
    DataSet *qP_A02SZVKD = nullptr, *qP_A02SZVKA = nullptr, *qP_A02SZVKB = nullptr, *qP_A02SZVKC = nullptr,
            *qP_A02SZVKC2 = nullptr, *qP_A02SZVKC3 = nullptr, *qP_A02SZVKC4 = nullptr, *qP_A02SZVKCA = nullptr,
            *qP_A02SZVKCA2 = nullptr, *qP_A02SZVKCA3 = nullptr, *qP_A02SZVKCA4 = nullptr;
    ::DataSource *dsP_A02SZVKD = nullptr, *dsP_A02SZVKA = nullptr, *dsP_A02SZVKB = nullptr,
                 *dsP_A02SZVKC = nullptr, *dsP_A02SZVKCA = nullptr;
    // Seniority totals of one employee: total, territorial, special conditions, long
    // service (Y, M, D each).
    MemTable *mP_TS = nullptr, *mP_TU = nullptr, *mP_OU = nullptr, *mP_VL = nullptr;

    // " ОТМН", " КОРР", " ИСХД", " **  " by type; empty for any other.
    static QString TypeText(const QString &sve);
    // The code and the coefficient with two decimals and a trailing blank.
    static QString TerritorialText(const QString &p14, const QVariant &p14a);
    // The line's counted seniority as a duration text (empty when 0 0 0).
    static QString CountedText(const DataSet &ds);
    // The long service worked: the duration ("d") or hours ("m") text; empty when 0.
    static QString LongServiceText(const DataSet &ds);

    // The print chain, opened in master order for report `nmr` / closed in reverse.
    void OpenPrint(const QVariant &nmr);
    void ClosePrint();
    QList<DataSet *> PrintChain() const;
};

extern TA02SZVK_dm *A02SZVK_dm;
