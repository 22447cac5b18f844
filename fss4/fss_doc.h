#pragma once
// The window of one 4-FSS report: the list of its tables with their marks. Enter
// opens the table's editor (what the table editors registered for the edition and
// code; a code the edition has no table for opens nothing) and reads the year row and
// the list again after it; "Печать" prints the form on the template of the report's
// period; "Отчет" forms the report (its pages counted on that same template, the
// export file named, in one transaction) or unforms it, and exports it.
// TA12FSS4_doc ... TA16FSS4_doc are this window for their edition.
//
// The caller positions AFSS4_dm->qAFSS4 on the report's register row, puts NMR_ into
// the bag, shows the window modally and releases it.
#include "core/custom_fm.h"
#include "fss4/fss_forms.h"

#include <QVariant>
#include <QVariantHash>

class TRefusals;
class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TFss4_doc : public TCustom_fm {
    Q_OBJECT
public:
    TFss4_doc(QWidget *owner, FssEdition edition);
    ~TFss4_doc() override;

    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QWidget *pGridFooter2 = nullptr;   // from 2015 on
    QToolBar *tb1 = nullptr;
    QToolButton *tbPrn = nullptr, *tbMnu = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr;
    DBGrid *g = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aPrn = nullptr, *aMnu = nullptr;
    QAction *miPrint = nullptr, *miForm = nullptr, *miExport = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void PrintReport();
    void FormOrUnform();
    void ExportReport();
    void RefreshCaption();

    FssEdition Edition() const { return m_edition; }
    QVariant Nmr() const;
    // The report's template (by its period code).
    QString Template() const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    // A formed report whose copies differ from the cards says so (opening, printing, exporting).
    void SayDifferences();
    void FormClose();
    void Run(const std::function<void()> &command);
    void Reread();
    // What the file of report `nmr` would be refused for, the copied values `copies`
    // standing in place of the report's, under the name forming gives it.
    TRefusals FormingRefusals(qint64 nmr, const QVariantHash &copies) const;
    // The pages of the printed form prepared on the report's template; 0 (and the
    // user told) when there is no printed form or its template cannot be read.
    int Print(bool preview);
    FssEdition m_edition;
    int m_guard = 0;
    bool m_shown = false;
};

class TA12FSS4_doc : public TFss4_doc {
    Q_OBJECT
public:
    explicit TA12FSS4_doc(QWidget *owner = nullptr) : TFss4_doc(owner, FssEdition::A12) {}
};
class TA14FSS4_doc : public TFss4_doc {
    Q_OBJECT
public:
    explicit TA14FSS4_doc(QWidget *owner = nullptr) : TFss4_doc(owner, FssEdition::A14) {}
};
class TA15FSS4_doc : public TFss4_doc {
    Q_OBJECT
public:
    explicit TA15FSS4_doc(QWidget *owner = nullptr) : TFss4_doc(owner, FssEdition::A15) {}
};
class TA16FSS4_doc : public TFss4_doc {
    Q_OBJECT
public:
    explicit TA16FSS4_doc(QWidget *owner = nullptr) : TFss4_doc(owner, FssEdition::A16) {}
};

// Registers each edition's report window, card, new-report step (the card on the
// written report) and copy (written whole, then the card).
void RegisterFssReportWindows();
