#include "core/zr_bk.h"

#include "core/cardtable.h"
#include "core/corrections.h"
#include "core/dbrefusal.h"
#include "core/packnumbers.h"
#include "core/reportstate.h"
#include "core/windowframe.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrguard.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/fieldlink.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

constexpr int kMargin = 6;
constexpr int kBottomHeight = 40;
constexpr int kSideWidth = 169;
// The design's button: 81 pixels wide, 7 apart; a caption that needs more widens it.
constexpr int kButtonWidth = 81;
constexpr int kButtonGap = 7;
// The main window's first width within its edges (808 with them).
constexpr int kFirstMainWidth = 800;

QPushButton *makeButton(QWidget *parent, int left)
{
    auto *b = new QPushButton(parent);
    b->setGeometry(left, 7, kButtonWidth, 27);
    b->setAutoDefault(false);
    return b;
}

QAction *makeAction(Tzr_bk *bk, const QString &caption, const QList<QKeySequence> &keys,
                    QPushButton *button, void (Tzr_bk::*handler)())
{
    auto *a = new QAction(caption, bk);
    a->setToolTip(caption);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    bk->addAction(a);
    bk->alForm.append(a);
    QObject::connect(a, &QAction::triggered, bk, handler);
    QObject::connect(button, &QPushButton::clicked, a, &QAction::trigger);
    QObject::connect(a, &QAction::changed, button, [a, button] {
        button->setText(a->text());
        button->setToolTip(a->toolTip());
        button->setEnabled(a->isEnabled());
    });
    button->setText(caption);
    button->setToolTip(caption);
    return a;
}

} // namespace

Tzr_bk::Tzr_bk(QWidget *parent) : Tzr_fm(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(489, 261);
    DataSource = new ::DataSource(nullptr, this);

    pBlank = new QWidget(this);
    pBlank->setObjectName(QStringLiteral("pBlank"));
    pBlank->setFocusPolicy(Qt::NoFocus);
    pBottom = new QWidget(this);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pLeft = new QWidget(pBottom);
    pRight = new QWidget(pBottom);
    bPreview = makeButton(pLeft, 0);
    bNastr = makeButton(pLeft, 88);
    bSave = makeButton(pRight, 0);
    bCancel = makeButton(pRight, 88);
    for (QPushButton *b : {bPreview, bNastr, bSave, bCancel})
        b->installEventFilter(this);

    aPreview = makeAction(this, QStringLiteral("Печать"), {QKeySequence(Qt::CTRL | Qt::Key_P)}, bPreview,
                          &Tzr_bk::aPreviewExecute);
    aNastr = makeAction(this, QStringLiteral("Настройки"), {QKeySequence(Qt::CTRL | Qt::Key_N)}, bNastr,
                        &Tzr_bk::aNastrExecute);
    aSave = makeAction(this, QStringLiteral("Сохранить"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                       bSave, &Tzr_bk::aSaveExecute);
    aCancel = makeAction(this, QStringLiteral("Отмена"), {QKeySequence(Qt::Key_Escape)}, bCancel,
                         &Tzr_bk::aCancelExecute);
    ZRMarkDiscarding(aCancel);   // it throws the typed text away: nothing to check
    ZRMarkDiscarding(bCancel);
}

Tzr_bk::~Tzr_bk() = default;

void Tzr_bk::resizeEvent(QResizeEvent *e)
{
    Tzr_fm::resizeEvent(e);
    pBottom->setGeometry(0, height() - kBottomHeight, width(), kBottomHeight);
    pLeft->setGeometry(0, 0, m_leftWidth, kBottomHeight);
    pRight->setGeometry(width() - m_rightWidth, 0, m_rightWidth, kBottomHeight);
    pBlank->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - kBottomHeight - kMargin);
}

namespace {
// Cards whose BookOpenInsert has run (or runs) since they were shown: the window
// system gives a card the keyboard back each time a picker or a message over it
// closes, and the card's first questions are not asked again then.
QSet<const Tzr_bk *> &preparedCards()
{
    static QSet<const Tzr_bk *> cards;
    return cards;
}
}

void Tzr_bk::FormShow()
{
    Tzr_fm::FormShow();
    preparedCards().remove(this);
    setFixedSize(size());
    if (DataSet) {
        DataSource->setDataSet(DataSet);
        FieldDataLink::refreshAll(this);
    }
    showButtons();
    for (TZRLookupComboBoxEh *c : findChildren<TZRLookupComboBoxEh *>())
        c->applyInsertDefault();
    // Editors first, then the buttons, in the order they were set up.
    QWidget *prev = TabControls().isEmpty() ? nullptr : TabControls().last();
    for (QPushButton *b : {bPreview, bNastr, bSave, bCancel}) {
        if (prev)
            QWidget::setTabOrder(prev, b);
        prev = b;
    }
    for (QWidget *w : TabControls()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void Tzr_bk::showEvent(QShowEvent *e)
{
    Tzr_fm::showEvent(e);
    // The show handlers have set the editors up (fonts, lengths, masks, texts).
    if (!e->spontaneous()) {
        FitLayout();
        focusFirstEditor();
    }
}

QList<QWidget *> Tzr_bk::InputEditors() const
{
    QList<QWidget *> editors;
    // The focus chain runs round the whole window and back to pBlank.
    for (QWidget *w = pBlank->nextInFocusChain(); w && w != pBlank; w = w->nextInFocusChain()) {
        if (!pBlank->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(this) || w->focusProxy())
            continue;
        if (auto *c = dynamic_cast<ZRCaptioned *>(w); c && !c->isReadOnlyEdit())
            editors.append(w);
        else if (auto *b = qobject_cast<TZRCheckBoxEh *>(w); b && !b->ReadOnly)
            editors.append(w);
    }
    return editors;
}

void Tzr_bk::focusFirstEditor()
{
    // A dialog whose editors its show handler set up itself (a pack number, a choice)
    // left the keyboard to whatever came first, its "Да" button: what the user typed
    // went nowhere. Its first editor takes it, its text selected so that typing
    // replaces it. A control a show handler chose keeps the keyboard. The editors'
    // Return goes through returnAnswers first.
    for (QWidget *w : InputEditors())
        w->installEventFilter(this);
    if (focusWidget())
        return;
    FocusFirstEditor();
}

void Tzr_bk::FocusFirstEditor()
{
    const QList<QWidget *> editors = InputEditors();
    if (!editors.isEmpty())
        FocusEditor(editors.first());
    else if (bCancel && bCancel->isVisibleTo(this))
        bCancel->setFocus(Qt::OtherFocusReason);
}

void Tzr_bk::FocusEditor(QWidget *editor)
{
    editor->setFocus(Qt::TabFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->selectAll();
}

bool Tzr_bk::returnAnswers(QObject *o, QEvent *e)
{
    // In a dialog with one editor Return answers with its save button ("Да"), as
    // Ctrl+Enter does: there is no next editor for it to move to.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() != Qt::NoModifier)
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (auto *d = qobject_cast<TZRDateTimeEditEh *>(w); d && d->isCalendarOpen())
        return false;
    if (auto *c = qobject_cast<TZRComboBase *>(w); c && c->isListOpen())
        return false;
    const QList<QWidget *> editors = InputEditors();
    if (editors.size() != 1 || editors.first() != w || !bSave->isVisible() || !aSave->isEnabled())
        return false;
    aSave->trigger();
    return true;
}

void Tzr_bk::FitLayout()
{
    placeButtons();   // a show handler may have renamed a button ("Загрузить")
    followShownValues();
    m_fittedTexts = laidOutTexts();
    if (pBlank->layout()) {
        WrapCutLabels(pBlank);
        if (width() < ButtonsWidth()) {
            setMinimumSize(0, 0);
            setFixedSize(ButtonsWidth(), height());
        }
        return;
    }
    if (!m_designSize.isValid() || size() != m_fittedSize)
        m_designSize = size();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Names grown to their whole value never take the card past the main window's
    // first width (the card's own room around the blank and its window frame counted).
    constexpr int frame = 8;
    m_fittedSize = m_designSize + FitToFont(pBlank, kFirstMainWidth - frame - (width() - pBlank->width()));
    LetCutTextsScroll(pBlank);
    // Wide enough for the whole title beside the title bar's icon and buttons, up to
    // the main window's first width: a longer title (a section's whole name) does not
    // push the card's editors out of the main window; the title bar cuts it there.
    m_fittedSize.setWidth(std::max(
        {m_fittedSize.width(), std::min(TitleBarWidth(windowTitle()), kFirstMainWidth), ButtonsWidth()}));
    resize(m_fittedSize);
    setFixedSize(m_fittedSize);
    if (const QVariant control = property("zrPlaceControl");
        control.isValid() && pos() == property("zrPlacedAt").toPoint())
        PlaceOverControl(this, qobject_cast<QWidget *>(control.value<QObject *>()), property("zrPlaceAlign").toInt());
}

QString Tzr_bk::laidOutTexts() const
{
    // A figure or a date is laid out by the widest value its editor takes, never by
    // the one it holds: only names and notes shown read-only, and labels, count.
    QStringList texts;
    for (QWidget *w : pBlank->findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<TDBText *>(w))
            texts << l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly() && !qobject_cast<TZRNumberEditEh *>(e)
                                                         && !qobject_cast<TZRDateTimeEditEh *>(e))
            texts << e->text();
    }
    return texts.join(QChar(0x1f));
}

void Tzr_bk::followShownValues()
{
    // Every field link of the card's editors, those bound since the last fit too.
    for (FieldDataLink *link : pBlank->findChildren<FieldDataLink *>())
        connect(link, &FieldDataLink::dataChanged, this, &Tzr_bk::refitForValues, Qt::UniqueConnection);
}

void Tzr_bk::refitForValues()
{
    if (m_refitQueued || !isVisible())
        return;
    m_refitQueued = true;
    // After the change: a row's values arrive one field at a time, and an editor
    // shows its field's value from the same notice.
    QTimer::singleShot(0, this, [this] {
        m_refitQueued = false;
        if (isVisible() && laidOutTexts() != m_fittedTexts)
            FitLayout();
    });
}

void Tzr_bk::showButtons()
{
    const bool print = Buttons & bbPrint, nastr = Buttons & bbSettings, save = Buttons & bbSave;
    const bool cancel = Buttons & (bbCancel | bbClose);
    aPreview->setEnabled(print);
    aNastr->setEnabled(nastr);
    aSave->setEnabled(save);
    aCancel->setEnabled(true);               // Esc cancels even without a cancel button
    bPreview->setVisible(print);
    bNastr->setVisible(nastr);
    bSave->setVisible(save);
    bCancel->setVisible(cancel);
    if (Buttons & bbClose) {
        aCancel->setText(QStringLiteral("Закрыть"));
        aCancel->setToolTip(QStringLiteral("Закрыть"));
    }
    placeButtons();
}

void Tzr_bk::placeButtons()
{
    const bool print = bPreview->isVisibleTo(this), nastr = bNastr->isVisibleTo(this);
    const bool save = bSave->isVisibleTo(this), cancel = bCancel->isVisibleTo(this);
    // Each button as wide as its caption needs in the font in use: "Печать" and
    // "Настройки" from the left edge, "Сохранить" and "Отмена" up to the right one.
    for (QPushButton *b : {bPreview, bNastr, bSave, bCancel})
        b->resize(std::max(kButtonWidth, b->sizeHint().width()), b->height());
    const auto side = [](QPushButton *a, bool aShown, QPushButton *b, bool bShown) {
        return (aShown ? a->width() : 0) + (aShown && bShown ? kButtonGap : 0) + (bShown ? b->width() : 0);
    };
    m_leftWidth = std::max(kSideWidth, side(bPreview, print, bNastr, nastr));
    m_rightWidth = std::max(kSideWidth, side(bSave, save, bCancel, cancel));
    bPreview->move(0, 7);
    bNastr->move(print ? bPreview->width() + kButtonGap : 0, 7);
    bCancel->move(m_rightWidth - bCancel->width(), 7);
    bSave->move(cancel ? bCancel->x() - kButtonGap - bSave->width() : m_rightWidth - bSave->width(), 7);
    pLeft->setGeometry(0, 0, m_leftWidth, kBottomHeight);
    pRight->setGeometry(width() - m_rightWidth, 0, m_rightWidth, kBottomHeight);
}

QWidget *Tzr_bk::AddKeyHints(const QStringList &texts)
{
    std::vector<FrameHint> hints;
    for (const QString &t : texts)
        hints.push_back({t});
    auto *row = new QHBoxLayout(pLeft);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget *strip = NewKeyHintStrip(pLeft, hints, {});
    row->addWidget(strip);
    return strip;
}

int Tzr_bk::ButtonsWidth() const
{
    return m_leftWidth + kButtonGap + m_rightWidth + kButtonGap;
}

void Tzr_bk::FormActivate()
{
    Tzr_fm::FormActivate();
    // Nor while keys the card has sent itself wait for this activation (the Esc that
    // closes it when the picker chose nothing): they are its answer.
    if (!DataSet || DataSet->state() != DataSet::Insert || preparedCards().contains(this)
        || PendingSyntheticKeys(this) > 0)
        return;
    preparedCards().insert(this);
    BookOpenInsert();
}

void Tzr_bk::AskOnceShown(std::function<bool()> ask)
{
    if (m_askedOnce)
        return;
    m_askedOnce = true;
    // Queued: the show or the activation that asked has finished, and the question's
    // own window opens over a card that is up.
    QTimer::singleShot(0, this, [this, ask = std::move(ask)] {
        if (!isVisible() || ask() || !isVisible())
            return;
        if (DataSet && DataSet->isEditing())
            DataSet->cancel();
        done(mrCancel);
    });
}

void Tzr_bk::FormClose()
{
    if (DataSource && DataSet && DataSet->isEditing())
        DataSet->cancel();
    Tzr_fm::FormClose();
}

void Tzr_bk::reject()
{
    done(mrCancel);
}

void Tzr_bk::BookSave()
{
    if (!ZRFinishEditing(this))
        return;                              // the focused editor refused its text
    if (!PartsWithinTotals())
        return;                              // a part above its total: nothing stored
    if (DataSet && DataSet->isEditing())
        DataSet->post();                     // on failure stays open, still editing
    done(mrOk);
}

void Tzr_bk::SetupPackNumber(TZRNumberEditEh *edit)
{
    edit->setMaxLength(5);
    edit->setDecimalPlaces(0);
    // Packs are numbered from 1: 0 or a negative number is refused naming the first.
    edit->MinValue = Decimal::fromInt(1);
    edit->MaxValue = Decimal::fromInt(LastPackNumber);
}

std::optional<int> Tzr_bk::PackNumber(TZRNumberEditEh *edit)
{
    if (!edit->finishEdit()) {
        edit->setFocus();
        return std::nullopt;
    }
    const std::optional<Decimal> v = edit->value();
    if (!v) {                                    // nothing typed
        ShowError(QStringLiteral("номер ?"));
        edit->setFocus();
        return std::nullopt;
    }
    return int(v->toInt64Rounded());
}

void Tzr_bk::BookCancel()
{
    // The first Esc closes an open list or calendar of the focused editor.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *d = qobject_cast<TZRDateTimeEditEh *>(w); d && d->isCalendarOpen()) {
            d->closeCalendar();
            d->setFocus();
            return;
        }
        if (auto *c = qobject_cast<TZRComboBase *>(w); c && c->isListOpen()) {
            c->hidePopup();
            c->setFocus();
            return;
        }
    }
    done(mrCancel);
}

void Tzr_bk::runGuarded(void (Tzr_bk::*op)())
{
    // A failure no descendant caught goes to the application's error handler.
    try {
        (this->*op)();
    } catch (const std::exception &e) {
        if (zr_dm)
            zr_dm->aeMainException(this, e);
        else
            SayDbFailure(e);
    }
}

void Tzr_bk::aPreviewExecute() { runGuarded(&Tzr_bk::BookPrint); }
void Tzr_bk::aNastrExecute() { runGuarded(&Tzr_bk::BookSettings); }
void Tzr_bk::aSaveExecute()
{
    // The editor with the keyboard is left first: a text it refuses keeps the card
    // open with the keyboard in it, before a card's own save writes anything; so does
    // a part above its total.
    if (!ZRFinishEditing(this) || !PartsWithinTotals())
        return;
    const quint64 stale = ::DataSet::changedMeanwhileCount();
    runGuarded(&Tzr_bk::BookSave);
    // A save refused for another user's change (said by the save) leaves the card over
    // a row read again, whose state (formed, accepted) decides what its editors take:
    // the card closes, and opened again it shows and takes what the database holds.
    if (::DataSet::changedMeanwhileCount() != stale && isVisible())
        done(mrCancel);
}
void Tzr_bk::aCancelExecute() { runGuarded(&Tzr_bk::BookCancel); }

bool Tzr_bk::eventFilter(QObject *o, QEvent *e)
{
    if (returnAnswers(o, e))
        return true;
    if (e->type() == QEvent::KeyPress && (o == bPreview || o == bNastr || o == bSave || o == bCancel)
        && bKeyDown(static_cast<QPushButton *>(o), static_cast<QKeyEvent *>(e)))
        return true;
    return Tzr_fm::eventFilter(o, e);
}

bool Tzr_bk::bKeyDown(QPushButton *button, QKeyEvent *k)
{
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Up) {
        ZRFocusStep(button, false);
        return true;
    }
    if (k->key() == Qt::Key_Right || k->key() == Qt::Key_Down) {
        ZRFocusStep(button, true);
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        button->click();          // Enter presses the focused button
        return true;
    }
    return false;
}

namespace {

QVariantMap storedValues(const ::DataSet *ds)
{
    QVariantMap m;
    for (int i = 0; i < ds->fieldCount(); ++i)
        if (!ds->field(i)->isCalculated())
            m.insert(ds->field(i)->name(), ds->field(i)->value());
    return m;
}

// After a rolled-back write the dataset may show a row the database does not hold:
// read it again and put the unsaved row back into insert state.
void restoreInsert(::DataSet *ds, const QVariantMap &values)
{
    if (ds->isEditing())
        return;
    ds->reopen();
    ds->insert();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds->setValue(it.key(), it.value());
}

} // namespace

bool Tzr_bk::WriteNewRows(const QList<::DataSet *> &rows, const std::function<void()> &more,
                          const QString &duplicateConstraint, const std::function<void()> &first,
                          const CorrectionScope *numbers)
{
    QList<QVariantMap> values;
    for (const ::DataSet *ds : rows)
        values.append(storedValues(ds));
    for (int attempt = 0;; ++attempt) {
        try {
            WriteScope scope(zr_dm->db);
            if (first)
                first();
            for (::DataSet *ds : rows)
                ds->post();
            if (more)
                more();
            scope.commit();
            return true;
        } catch (const std::exception &e) {
            try {
                for (int i = 0; i < rows.size(); ++i)
                    restoreInsert(rows[i], values[i]);
            } catch (const std::exception &) {
            }
            // Another workstation holds the number just given: once its transaction
            // ends the next one is free.
            if (numbers && first && corrections::IsTaken(e, *numbers) && attempt < 100) {
                QThread::msleep(20);
                continue;
            }
            if (numbers && !rows.isEmpty() && corrections::SayTaken(e, *numbers, *rows.first(), nullptr))
                return false;
            SaySaveRefusal(e, duplicateConstraint);
            return false;
        }
    }
}

void Tzr_bk::SaveReportCard(::DataSet *reg, ::DataSet *own, QWidget *dateEdit,
                            const std::function<bool()> &writeNew, const QString &noDateMessage)
{
    if (reg->value(QStringLiteral("DAT")).isNull()) {
        ShowError(noDateMessage);
        if (dateEdit)
            dateEdit->setFocus();
        return;
    }
    // Written whole, the copy's rows included, rather than the two rows apart.
    if (reg->state() == ::DataSet::Insert && own->state() == ::DataSet::Insert) {
        if (writeNew())
            Tzr_bk::BookSave();
        return;
    }
    // A report another user formed, unformed or accepted since the card read it is not
    // written: the card's editors took what its state allowed then. The card closes.
    if (!reportstate::Unchanged(*reg)) {
        if (own && own != reg && own->isEditing())
            own->cancel();
        done(mrCancel);
        return;
    }
    // The register row and the report's own row are written together: a refusal of
    // either writes neither, and the one already posted is unsaved again.
    const bool ownEditing = own && own != reg && own->isEditing();
    if (reg->isEditing() && ownEditing) {
        const QVariantMap typed = storedValues(reg);
        try {
            WriteScope both(*reg->database());
            reg->post();
            own->post();
            both.commit();
        } catch (const std::exception &e) {
            const auto *dbe = dynamic_cast<const DbError *>(&e);
            // A register row whose own write failed is still being edited as it was.
            if (!reg->isEditing()) {
                try {
                    reg->refresh();
                    // Still being saved: what the user typed is there to save again. A
                    // row another user changed meanwhile shows what the database holds.
                    if (!(dbe && dbe->isChangedMeanwhile())) {
                        reg->edit();
                        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
                            if (Field *f = reg->findField(it.key()); f && !f->readOnly)
                                f->setValue(it.value());
                    }
                } catch (const std::exception &) {
                }
            }
            throw;
        }
    } else if (reg->isEditing()) {
        reg->post();
    }
    Tzr_bk::BookSave();
}
