#pragma once
// Base form of the editor dialogs. Its set-up helpers give the brand edit controls
// their tab order (the order of the set-up calls), fonts, colours, data binding and
// edit buttons, so every editor looks and behaves alike: an editable control has a
// tab stop and a white background, a read-only one no tab stop and ReadOnlyColor.
#include "core/prms.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <functional>

class DataSource;
class QAction;
class QLabel;
class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

// The background of read-only editors: the button-face colour.
QColor ReadOnlyColor();
// Gives an editor the background `c` while it is switched on, ReadOnlyColor while off.
void SetEditorBackground(QWidget *w, const QColor &c);
// The sans face at 8 points (the dialogs' face) and the monospace face at 9 points
// (texts, dates and lists in editors).
QFont ZRSansFont(int pointSize = 8);
QFont ZRMonoFont(int pointSize = 9);
// Puts other faces in place of the system's for the windows made from now on: `sans`
// stands for the sans face at 8 points, `mono` for the monospace face at 9 points
// (other sizes scale from them). Default fonts again when both are QFont().
void SetZRFonts(const QFont &sans, const QFont &mono);
// The width a window needs to show `title` whole in its title bar, beside the bar's
// icon and buttons.
int TitleBarWidth(const QString &title);

class Tzr_fm : public QDialog {
    Q_OBJECT
public:
    explicit Tzr_fm(QWidget *parent = nullptr);
    ~Tzr_fm() override;

    int TabCounter = 0;
    TPrms *Prms = nullptr;                 // lent by the caller; never owned
    QList<QAction *> alForm;               // the form's actions

    using Handler = std::function<void()>;

    static int MaxValueFor(int digits, int decimals);
    // How a number editor of that length shows an amount with `decimals` places when
    // it has not the focus: every decimal, a zero before the separator, zero blank;
    // empty (the plain number) without decimals.
    static QString AmountDisplayFormat(int maxLength, int decimals);
    // Makes Delete do nothing in `control` (lists give it to their combo boxes).
    static void NoDeleteKeyDown(QWidget *control);

    void SetupDBText(TDBText *text, const QString &fieldName, DataSource *ds);
    void SetupDateEdit(TZRDateTimeEditEh *edit, const QString &fieldName, DataSource *ds,
                       bool editable, Handler onDelete = {});
    static void EnableDateEdit(TZRDateTimeEditEh *edit);
    static void DisableDateEdit(TZRDateTimeEditEh *edit);
    void SetupNumberEdit(TZRNumberEditEh *edit, const QString &fieldName, DataSource *ds,
                         bool editable, int maxLength, int decimals, Handler onButton = {});
    static void EnableNumberEdit(QWidget *edit);
    static void DisableNumberEdit(QWidget *edit);
    void SetupTextEdit(TZREditEh *edit, const QString &fieldName, DataSource *ds, bool editable,
                       const QString &editMask, Handler onInsert = {}, Handler onDelete = {});
    static void EnableTextEdit(TZREditEh *edit);
    static void DisableTextEdit(TZREditEh *edit);
    void SetupCheckBox(TZRCheckBoxEh *box, const QString &fieldName, DataSource *ds, bool editable,
                       bool allowGrayed, const QString &valueChecked, const QString &valueUnchecked);
    void SetupComboBox(TZRComboBoxEh *box, const QString &fieldName, DataSource *ds, bool editable);
    static void EnableComboBox(TZRComboBoxEh *box);
    static void DisableComboBox(TZRComboBoxEh *box);

    // Ends the modal loop with r after FormClose.
    void done(int r) override;

    // The controls set up so far, in tab order.
    const QList<QWidget *> &TabControls() const { return m_tabControls; }

protected:
    // Called each time the window is shown; descendants set up their editors and
    // call the inherited FormShow.
    virtual void FormShow() {}
    // Called each time the window becomes the active window.
    virtual void FormActivate() {}
    // Called as the window closes (before its modal result is returned).
    virtual void FormClose() {}

    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void nextTabPosition(QWidget *w);
    QList<QWidget *> m_tabControls;
};
