#pragma once
// The module window of a report family: the register of its reports, one row per
// report, as the main window's only MDI child. The base builds what every family
// shares: the tool bars, the register grid, the key-hint panel, the actions with
// their keys and pop-up menu, the order switch ("Индекс": by date or by period), the
// frame of each command (actions and hints off while it runs, its error to the
// program's handler, the register re-read after it keeping the current report), the
// refusal to delete a formed report, and Esc back to the main menu. A family says
// what its register is, which columns it shows and what its commands do:
//
//     class TAFOO_mf : public TModule_mf {
//     public:
//         explicit TAFOO_mf(QWidget *owner = nullptr) : TModule_mf(owner, {.Load = true})
//         {
//             ...re-create the family's data modules...
//             ReportDataSet = AFOO_dm->qA17FOO;
//         }
//     protected:
//         ::DataSet *RegisterDataSet() const override { return AFOO_dm->qAFOO; }
//         void AddColumns() override;        // AddGridColumn(g, ...), ShowColumnAsCheckBox(g, "STR")
//         void OpenReport() override;        // RunOnReport(nmr, [&] { TA17FOO_doc doc(this); ... });
//         void NewReport() override;         // insert the rows, RunOnReport(nmr, [&] { ...the card... })
//         void OpenCard() override;
//         void CopyReport() override;        // CopyRowAsNew(*Register()), ...
//         void LoadFiles() override;         // only with Load
//     };
//
// The register dataset selects with the parameter IND_ ("DAT": by date, "NMP": by
// period) and has the columns NMR (the key), STS and STR ("*": formed, accepted).
#include "core/custom_fm.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TPrms;

// Re-creates a family's register and report data modules: the report's goes first
// and comes last, as it reads the register's.
template <class Register, class Report>
void RenewDataModules(Register *&reg, Report *&report)
{
    delete report;
    report = nullptr;
    delete reg;
    reg = nullptr;
    reg = new Register(qApp);
    report = new Report(qApp);
}

struct TModuleOptions {
    // "Загрузить  [*.xml ]" (Alt+X, tool button tbImp, hints "  ~" "x-загрузить  "),
    // for a family that loads received files.
    bool Load = false;
    // "Сдвиг влево" / "Сдвиг вправо" (Left / Right, tool buttons tbLeft and tbRigh on
    // tb2) for a register with column pages; without them tb2 stays empty.
    bool PageShifts = true;
    // The key hints at the left of p2; at its right follow the load hints (with Load),
    // " ~", "i-" and lInd.
    QStringList LeftKeys = {QStringLiteral("  Ent"), QStringLiteral("  Ins"), QStringLiteral(" Bs"),
                            QStringLiteral(" Del"), QStringLiteral("   ~"), QStringLiteral("c-копия")};
};

class TModule_mf : public TCustom_fm {
    Q_OBJECT
public:
    explicit TModule_mf(QWidget *owner = nullptr, const TModuleOptions &options = {});
    ~TModule_mf() override;

    // Sets up the grid (the family's columns) and the actions and opens the register in
    // date order on its last row. The main window calls it once, after setting Tag.
    void OpenRegister();

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbCpy = nullptr,
                *tbImp = nullptr;                        // tbImp with Load only
    QToolButton *tbLeft = nullptr, *tbRigh = nullptr;    // with PageShifts only
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QLabel *lInd = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aCpy = nullptr, *aImp = nullptr, *aInd = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    // The window's actions (its action list): those the family has.
    QList<QAction *> Actions() const;

    // The report dataset the window opens on a report for its card and report window
    // (a family with one; those with one per form choose it per command).
    ::DataSet *ReportDataSet = nullptr;

    // The register (the window's DataSet once OpenRegister has run).
    ::DataSet *Register() const { return DataSet; }

    // The date new and copied reports take (the main window's work date).
    static QDate WorkDate();

    // A register row's state: formed (STS "*"), accepted by the fund or the tax office
    // (STR "*"; a cleared tick stores a blank).
    static bool IsFormed(const ::DataSet &row);
    static bool IsAccepted(const ::DataSet &row);
    // The same for the current register row (false on an empty register).
    bool IsFormed() const;
    bool IsAccepted() const;

    // The commands (the actions call them; public for tests). Each command on a row
    // does nothing at all on an empty register.
    void aEntExecute();   // "Выбрать": OpenReport, then the register re-read
    void aInsExecute();   // "Создать": selection cleared, NewReport, re-read
    void aOpeExecute();   // "Открыть": selection cleared, OpenCard, re-read
    void aDelExecute();   // "Удалить": refused for a formed report, else asked, DeleteRow
    void aCpyExecute();   // "Копия": asked, CopyReport, re-read
    void aImpExecute();   // "Загрузить": selection cleared, LoadFiles, re-read
    void aIndExecute();   // "Индекс": date order <-> period order, the same report current
    void aEscExecute();   // closes the window and goes back to the family's menu item

protected:
    // --- what the family gives -----------------------------------------------------
    virtual ::DataSet *RegisterDataSet() const = 0;
    // The grid's columns (AddGridColumn; the acceptance column through
    // ShowColumnAsCheckBox).
    virtual void AddColumns() = 0;
    virtual void OpenReport() = 0;
    virtual void NewReport() = 0;
    virtual void OpenCard() = 0;
    // After the user agreed to copy.
    virtual void CopyReport() = 0;
    virtual void LoadFiles() {}
    // After the user agreed to delete: the register row deleted. A family whose
    // database refuses deleting a report with rows overrides it to say so.
    virtual void DeleteRow();
    // Whether "Удалить" and "Копия" apply to the current row; on a row that is not
    // the family's own to change they do nothing at all.
    virtual bool CanChangeRow() const { return true; }
    // Whether "Копия" applies to the current row (asked before the question).
    virtual bool CanCopyRow() const { return CanChangeRow(); }

    // --- helpers for the family's commands -----------------------------------------
    // Opens the report dataset on the report (its parameter NMR_), runs body (the
    // card or the report window, shown modally), then cancels a row of the report and
    // of the register still being inserted or edited and closes the report dataset;
    // the same when body fails, whose error then goes on.
    void RunOnReport(::DataSet *report, const QVariant &nmr, const std::function<void()> &body);
    void RunOnReport(const QVariant &nmr, const std::function<void()> &body)
    {
        RunOnReport(ReportDataSet, nmr, body);
    }
    // Inserts a new row into ds that copies every stored column of its current row
    // (all of them empty or zero when ds is empty); the caller then sets the key and
    // what a copy does not keep.
    static void CopyRowAsNew(::DataSet &ds);
    // The start of "Копия": the current register row copied under a new key, with
    // the work date, unformed, unaccepted and without note; `bag` gets "_ins" "cpy"
    // and "NMR" the source's key for the card. Returns the new key.
    qint64 CopyRegisterRow(TPrms &bag);
    // The commands of a family whose report has one card, shown as card(control,
    // bag) with bag null to edit the report as it is.
    using ReportCard = std::function<void(QWidget *control, TPrms *bag)>;
    using Values = QList<std::pair<QString, QVariant>>;
    // "Создать": a register row under a new key with the work date and `registerValues`,
    // a report row under the same key with what `reportValues` sets, then the card
    // with "_ins" "new", which writes both or nothing.
    void NewReportWithCard(const Values &registerValues, const std::function<void(::DataSet &report)> &reportValues,
                           const ReportCard &card);
    // "Открыть": the card over the current report.
    void OpenCardOf(const ReportCard &card);
    // "Копия": the register row and the report row copied under a new key, then the
    // card with "_ins" "cpy", which writes them with the report's rows.
    void CopyReportWithCard(const ReportCard &card);
    // The columns of a register whose reports go to the tax office as files: the
    // acceptance tick (STR, shown as a check box) and "Файл" (FNM1_G, `fileWidth`) on
    // the first page, then "Примечание", "Имя файла" and "Уникальный номер файла"
    // (`uniqueField`) on a page each.
    void AddFileColumns(int fileWidth, const QString &uniqueField);
    // "= Запрет =" / "Сформирован отчет" over the grid.
    void RefuseFormed();
    // Re-reads the register, the current report staying current.
    void RefreshRegister();
    // Runs a command with the actions and key hints disabled, an error going to the
    // program's handler.
    void RunCommand(const std::function<void()> &command);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SelectCurrentRow();
    // Before a command: after a lost connection the program connects again (a failure
    // is said), and a register that could not be read is read now. True when the
    // command may go on: the register was on screen and is read again.
    bool RegisterReady();
    TModuleOptions m_options;
};
