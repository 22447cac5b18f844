#include "core/cardtable.h"

#include "core/zr_bk.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/common/decimal.h"
#include "platform/common/formats.h"
#include "platform/ui/fieldlink.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QStyle>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <algorithm>

namespace {

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

bool has(const char *s)
{
    return s && *s;
}

QString kindName(CardKind k)
{
    switch (k) {
    case CardKind::Text: return QStringLiteral("текст");
    case CardKind::Date: return QStringLiteral("дата");
    case CardKind::Number: return QStringLiteral("число");
    case CardKind::Combo: return QStringLiteral("список");
    case CardKind::Check: return QStringLiteral("флажок");
    case CardKind::Label: return QStringLiteral("надпись");
    case CardKind::Title: return QStringLiteral("заголовок");
    }
    return QString();
}

QWidget *makeEditor(CardKind k, QWidget *parent)
{
    switch (k) {
    case CardKind::Text: return new TZREditEh(parent);
    case CardKind::Date: return new TZRDateTimeEditEh(parent);
    case CardKind::Number: return new TZRNumberEditEh(parent);
    case CardKind::Combo: return new TZRComboBoxEh(parent);
    case CardKind::Check: return new TZRCheckBoxEh(parent);
    case CardKind::Label: return new TDBText(parent);
    case CardKind::Title: return new QLabel(parent);
    }
    return nullptr;
}

// The editors a table's cells are: the boxes a value is typed into. Labels and titles
// show one, a check box carries its own text, a list box beside an amount chooses how
// the amount is had, not a column of it.
bool cellKind(CardKind k)
{
    return k == CardKind::Text || k == CardKind::Date || k == CardKind::Number;
}

} // namespace

bool SameCardRow(const QRect &a, const QRect &b)
{
    return a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y()
           && a.center().y() <= b.bottom();
}

bool SameCardColumn(const QRect &a, const QRect &b)
{
    return !SameCardRow(a, b) && a.left() <= b.center().x() && b.center().x() <= a.right() && b.left() <= a.center().x()
           && a.center().x() <= b.right();
}

QList<int> TableCells(const QList<CardEditor> &table)
{
    QList<int> cells;
    const auto uncaptioned = [&](int a, int b) {
        const CardEditor &right = table[a].at.left() > table[b].at.left() ? table[a] : table[b];
        return !has(right.caption);
    };
    // Two boxes of a column are next to each other: no editor stands between them.
    const auto adjoining = [&](int a, int b) {
        const QRect &upper = table[a].at.top() < table[b].at.top() ? table[a].at : table[b].at;
        const QRect &lower = table[a].at.top() < table[b].at.top() ? table[b].at : table[a].at;
        for (int i = 0; i < table.size(); ++i) {
            const QRect &r = table[i].at;
            if (i != a && i != b && table[i].kind != CardKind::Title && r.left() <= upper.center().x()
                && upper.center().x() <= r.right() && r.bottom() > upper.bottom() && r.top() < lower.top())
                return false;
        }
        return true;
    };
    const auto column = [&](int a, int b) { return SameCardColumn(table[a].at, table[b].at) && adjoining(a, b); };
    for (int e = 0; e < table.size(); ++e) {
        if (!cellKind(table[e].kind))
            continue;
        bool found = false;
        for (int f = 0; f < table.size() && !found; ++f) {
            if (f == e || !cellKind(table[f].kind) || !SameCardRow(table[e].at, table[f].at) || !uncaptioned(e, f))
                continue;
            for (int g = 0; g < table.size() && !found; ++g) {
                if (g == e || g == f || !cellKind(table[g].kind) || !column(e, g))
                    continue;
                for (int h = 0; h < table.size() && !found; ++h)
                    found = h != e && h != f && h != g && cellKind(table[h].kind) && SameCardRow(table[g].at, table[h].at)
                            && column(f, h) && uncaptioned(g, h);
            }
        }
        if (found)
            cells << e;
    }
    return cells;
}

void Tzr_bk::CardTableFault(const char *editor, const QString &what) const
{
    throw CardTableError(QStringLiteral("Карточка %1, редактор %2: %3")
                             .arg(objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName(),
                                  editor ? QString::fromUtf8(editor) : QStringLiteral("(без имени)"), what));
}

QWidget *Tzr_bk::editorNamed(const char *name) const
{
    if (QWidget *w = pBlank->findChild<QWidget *>(text(name), Qt::FindDirectChildrenOnly))
        return w;
    // An editor the card put on a panel of its own.
    return pBlank->findChild<QWidget *>(text(name));
}

void Tzr_bk::CreateEditors(const QList<CardEditor> &table)
{
    // The whole table is checked before the first editor is made.
    QSet<QString> names;
    for (const CardEditor &e : table) {
        if (!has(e.name))
            CardTableFault(e.name, QStringLiteral("нет имени"));
        const QString name = text(e.name);
        if (names.contains(name) || editorNamed(e.name))
            CardTableFault(e.name, QStringLiteral("имя повторяется"));
        names.insert(name);
        const auto wrong = [&](bool given, const char *what) {
            if (given)
                CardTableFault(e.name, QStringLiteral("%1 не бывает у вида «%2»").arg(QString::fromUtf8(what), kindName(e.kind)));
        };
        wrong(has(e.mask) && e.kind != CardKind::Text, "маска");
        wrong(has(e.caption) && e.kind == CardKind::Label, "подпись");
        wrong(has(e.field) && e.kind == CardKind::Title, "поле");
        wrong((!e.items.isEmpty() || !e.keys.isEmpty()) && e.kind != CardKind::Combo, "элементы списка");
        wrong((e.decimals != 0 || e.negative) && e.kind != CardKind::Number, "знаки после запятой");
        wrong(e.length != 0 && e.kind != CardKind::Text && e.kind != CardKind::Number, "длина");
        wrong(has(e.picker) && e.kind != CardKind::Text && e.kind != CardKind::Number, "кнопка выбора");
        wrong(e.typed && e.kind != CardKind::Text, "ввод с клавиатуры при кнопке выбора");
        wrong(has(e.clear) && e.kind != CardKind::Text && e.kind != CardKind::Date, "кнопка очистки");
        wrong((e.dropDownRows != 0 || e.dropDownWidth != 0) && e.kind != CardKind::Combo, "размер списка");
        if (e.kind == CardKind::Combo && !e.keys.isEmpty() && e.keys.size() != e.items.size())
            CardTableFault(e.name, QStringLiteral("ключей %1, а элементов списка %2").arg(e.keys.size()).arg(e.items.size()));
        if (e.kind == CardKind::Number && e.length <= 0)
            CardTableFault(e.name, QStringLiteral("у числа не задана длина"));
        // A field filled only by its picker says when the picker works (while the
        // report is open): one that never works leaves a field nobody can fill.
        if (has(e.picker) && e.editable.kind == CardEditable::No)
            CardTableFault(e.name, QStringLiteral("кнопка выбора у поля, которое никогда не меняется"));
        if (has(e.clear) && !has(e.picker) && e.kind == CardKind::Text)
            CardTableFault(e.name, QStringLiteral("кнопка очистки без кнопки выбора"));
        if (e.at.width() <= 0 || e.at.height() <= 0)
            CardTableFault(e.name, QStringLiteral("не задан размер"));
    }
    // A cell of a table that takes typing is named by its line and its column: the
    // table says both. A computed one is named by no message.
    for (int i : TableCells(table)) {
        const CardEditor &e = table[i];
        if (e.editable.kind == CardEditable::No)
            continue;
        if (!has(e.line))
            CardTableFault(e.name, QStringLiteral("ячейка таблицы без строки"));
        if (!has(e.column))
            CardTableFault(e.name, QStringLiteral("ячейка таблицы без графы"));
    }

    for (const CardEditor &e : table) {
        QWidget *w = makeEditor(e.kind, pBlank);
        w->setObjectName(text(e.name));
        w->setGeometry(e.at);
        if (has(e.hint))
            w->setToolTip(text(e.hint));
        if (has(e.style))
            w->setStyleSheet(text(e.style));
        if (has(e.line) || has(e.column))
            NameTableCell(w, text(e.line), text(e.column), text(e.note));
        if (auto *c = dynamic_cast<ZRCaptioned *>(w)) {
            TZRCaption *cap = c->Caption();
            cap->CaptionField = false;
            cap->setCaption(text(e.caption));
            cap->setCaptionWidth(e.captionWidth);
            cap->place();
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setText(text(e.caption));
        } else if (e.kind == CardKind::Title) {
            auto *l = static_cast<QLabel *>(w);
            l->setText(text(e.caption));
            l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
        if (e.kind == CardKind::Text || e.kind == CardKind::Number) {
            auto *c = dynamic_cast<ZRCaptioned *>(w);
            if (has(e.picker))
                c->addEditButton(ZRCaptioned::Ellipsis);
            if (has(e.clear))
                c->addEditButton(ZRCaptioned::Minus);
        } else if (e.kind == CardKind::Date && has(e.clear)) {
            static_cast<TZRDateTimeEditEh *>(w)->addEditButton(ZRCaptioned::Minus);
        }
        if (auto *box = qobject_cast<TZRComboBoxEh *>(w)) {
            box->addItems(e.items);
            box->KeyItems = e.keys;
            if (!e.items.isEmpty())
                box->setCurrentIndex(0);
            if (e.dropDownRows > 0)
                box->setMaxVisibleItems(e.dropDownRows);
            box->DropDownWidth = e.dropDownWidth;
            NoDeleteKeyDown(box);
        }
    }
}

void Tzr_bk::SetupEditors(const QList<CardEditor> &table, const CardBinding &binding)
{
    struct Row {
        const CardEditor *e;
        QWidget *w;
        ::DataSource *source;
        bool editable;
        Handler picker, clear;
    };
    QList<Row> rows;
    rows.reserve(table.size());
    // Everything the rows refer to is resolved first: a wrong row binds nothing.
    for (const CardEditor &e : table) {
        Row r{&e, editorNamed(e.name), nullptr, true, {}, {}};
        if (!r.w)
            CardTableFault(e.name, QStringLiteral("редактор не создан"));
        if (has(e.field)) {
            if (e.source < 0 || e.source >= binding.sources.size() || !binding.sources[e.source])
                CardTableFault(e.name, QStringLiteral("нет источника данных %1").arg(e.source));
            r.source = binding.sources[e.source];
            // The card's own source shows DataSet once the base's show handler ran.
            ::DataSet *ds = r.source->dataSet();
            if (!ds && r.source == DataSource)
                ds = DataSet;
            if (ds && ds->fieldCount() > 0 && !ds->findField(text(e.field)))
                CardTableFault(e.name, QStringLiteral("поля %1 нет в наборе данных %2")
                                           .arg(text(e.field), ds->objectName().isEmpty() ? QStringLiteral("(без имени)")
                                                                                          : ds->objectName()));
        }
        if (e.editable.kind == CardEditable::When || e.editable.kind == CardEditable::Unless) {
            const auto it = binding.conditions.constFind(text(e.editable.condition));
            if (it == binding.conditions.cend())
                CardTableFault(e.name, QStringLiteral("карточка не задает условие %1").arg(text(e.editable.condition)));
            r.editable = (e.editable.kind == CardEditable::When) == it.value();
        } else {
            r.editable = e.editable.kind == CardEditable::Yes;
        }
        const auto handler = [&](const char *name) -> Handler {
            if (!has(name))
                return {};
            const auto it = binding.handlers.constFind(text(name));
            if (it == binding.handlers.cend() || !it.value())
                CardTableFault(e.name, QStringLiteral("карточка не задает действие %1").arg(text(name)));
            return it.value();
        };
        r.picker = handler(e.picker);
        r.clear = handler(e.clear);
        rows.append(r);
    }

    for (const Row &r : rows) {
        const CardEditor &e = *r.e;
        const QString field = text(e.field);
        switch (e.kind) {
        case CardKind::Text: {
            auto *w = static_cast<TZREditEh *>(r.w);
            SetupTextEdit(w, field, r.source, r.editable, text(e.mask), r.picker, r.clear);
            if (e.typed && r.editable) {
                w->setReadOnlyEdit(false);
                SetEditorBackground(w, Qt::white);
            }
            if (e.rule != TextRule::Mask)
                w->Rule = e.rule;
            if (e.length > 0)
                w->setMaxLength(e.length);
            break;
        }
        case CardKind::Date:
            SetupDateEdit(static_cast<TZRDateTimeEditEh *>(r.w), field, r.source, r.editable, r.clear);
            break;
        case CardKind::Number: {
            auto *w = static_cast<TZRNumberEditEh *>(r.w);
            SetupNumberEdit(w, field, r.source, r.editable, e.length, e.decimals, r.picker);
            if (e.negative && w->MaxValue)
                w->MinValue = -*w->MaxValue;
            break;
        }
        case CardKind::Combo:
            SetupComboBox(static_cast<TZRComboBoxEh *>(r.w), field, r.source, r.editable);
            break;
        case CardKind::Check:
            SetupCheckBox(static_cast<TZRCheckBoxEh *>(r.w), field, r.source, r.editable, e.grayed,
                          text(e.checked), text(e.unchecked));
            break;
        case CardKind::Label:
            SetupDBText(static_cast<TDBText *>(r.w), field, r.source);
            break;
        case CardKind::Title:
            break;
        }
    }
}

// --- parts within their totals ----------------------------------------------------------

namespace {

// The figure an editor stands for: its field's value (a computed total as the row
// computes it now), else what it holds; nothing counts as 0.
Decimal figureOf(const QWidget *w)
{
    if (const auto *c = dynamic_cast<const ZRCaptioned *>(w); c && c->DataLink() && c->DataLink()->field())
        return Decimal::fromVariant(c->DataLink()->field()->value()).value_or(Decimal());
    if (const auto *n = qobject_cast<const TZRNumberEditEh *>(w))
        return n->value().value_or(Decimal());
    return Decimal();
}

bool takesInput(const QWidget *w)
{
    const auto *c = dynamic_cast<const ZRCaptioned *>(w);
    return w->isEnabled() && c && !c->isReadOnlyEdit();
}

int decimalsOf(const QList<QWidget *> &editors)
{
    int d = 0;
    for (const QWidget *w : editors)
        if (const auto *n = qobject_cast<const TZRNumberEditEh *>(w))
            d = std::max(d, n->decimalPlaces());
    return d;
}

QString namesOf(const QList<QWidget *> &editors)
{
    QStringList names;
    for (const QWidget *w : editors)
        names << QStringLiteral("«%1»").arg(EditorCaption(w));
    return names.join(QStringLiteral(" + "));
}

// The pages an editor stands on turned to it, so that the keyboard can reach it.
void turnPagesTo(QWidget *w)
{
    for (QWidget *page = w; page; page = page->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
}

} // namespace

void Tzr_bk::DeclareParts(const QList<CardPart> &parts)
{
    for (const CardPart &p : parts) {
        if (p.parts.isEmpty() || p.totals.isEmpty())
            CardTableFault(nullptr, QStringLiteral("часть без итога"));
        for (const QStringList *names : {&p.parts, &p.totals})
            for (const QString &n : *names)
                if (!editorNamed(n.toUtf8().constData()))
                    CardTableFault(n.toUtf8().constData(), QStringLiteral("нет редактора для части или итога"));
    }
    m_parts += parts;
}

const QList<CardPart> &Tzr_bk::Parts() const
{
    return m_parts;
}

bool Tzr_bk::PartsWithinTotals()
{
    for (const CardPart &p : std::as_const(m_parts)) {
        QList<QWidget *> parts, totals;
        for (const QString &n : p.parts)
            parts << editorNamed(n.toUtf8().constData());
        for (const QString &n : p.totals)
            totals << editorNamed(n.toUtf8().constData());
        if (parts.contains(nullptr) || totals.contains(nullptr))
            continue;
        if (std::none_of(parts.begin(), parts.end(), takesInput) && std::none_of(totals.begin(), totals.end(), takesInput))
            continue;
        Decimal part, total;
        for (const QWidget *w : std::as_const(parts))
            part += figureOf(w);
        for (const QWidget *w : std::as_const(totals))
            total += figureOf(w);
        // A part is of its total's sign and not beyond it: 200 «в т.ч.» under an empty
        // total, or under 150, would report what the total never held.
        if (part.isZero() || (part.sign() == total.sign() && part.abs() <= total.abs()))
            continue;
        const int decimals = std::max(decimalsOf(parts), decimalsOf(totals));
        const QString how = !total.isZero() && part.sign() != total.sign() ? QStringLiteral("другого знака, чем")
                            : part.sign() < 0                             ? QStringLiteral("больше по модулю, чем")
                                                                          : QStringLiteral("больше, чем");
        ShowError(QStringLiteral("%1 %2 %3 %4 %5.\nИсправьте одно из них")
                      .arg(p.partName.isEmpty() ? namesOf(parts) : p.partName,
                           part.rescaled(decimals).toString(decimals, QLatin1Char(',')), how,
                           p.totalName.isEmpty() ? namesOf(totals) : p.totalName,
                           total.rescaled(decimals).toString(decimals, QLatin1Char(','))));
        // The keyboard goes to a part that holds a figure (of several, the one typed
        // into), else to the first the user can type into.
        QWidget *typed = parts.first();
        for (QWidget *w : std::as_const(parts))
            if (takesInput(w) && (!takesInput(typed) || (figureOf(typed).isZero() && !figureOf(w).isZero())))
                typed = w;
        if (!takesInput(typed))
            for (QWidget *w : std::as_const(totals))
                if (takesInput(w)) {
                    typed = w;
                    break;
                }
        turnPagesTo(typed);
        FocusEditor(typed);
        return false;
    }
    return true;
}

void FollowComputedFields(Tzr_bk *card)
{
    QObject::connect(card->DataSet, &::DataSet::fieldChanged, card, [card](Field *changed) {
        if (changed && changed->isCalculated())
            return;
        for (FieldDataLink *link : card->pBlank->findChildren<FieldDataLink *>())
            if (Field *f = link->field(); f && f->isCalculated())
                FieldDataLink::refreshAll(link->parent());
    });
}

// --- layout for the font in use ---------------------------------------------------------

namespace {

const char *const kDesign = "zrDesign";
const char *const kFitted = "zrFitted";
const char *const kDesignCaption = "zrDesignCaption";
const char *const kFittedCaption = "zrFittedCaption";

// The caption's room the design gave above an edit anchored at its top.
constexpr int kTopCaptionRoom = 13 + 6;

// A stretch of design coordinates [from, to] that must come to measure `need`.
struct Span {
    int from, to, need;
};

// The place each design coordinate of `marks` takes once every span has its need:
// the stretches between marks keep their design lengths unless a span needs more,
// which moves every later mark on by as much. Coordinates before 0 move to 0.
QHash<int, int> stretch(QList<int> marks, const QList<Span> &spans)
{
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    QHash<int, QList<const Span *>> ending;
    for (const Span &s : spans)
        if (s.to > s.from && s.need > 0)
            ending[s.to].append(&s);
    QHash<int, int> at;
    for (int i = 0; i < marks.size(); ++i) {
        int p = i == 0 ? std::max(marks[0], 0) : at[marks[i - 1]] + (marks[i] - marks[i - 1]);
        for (const Span *s : ending.value(marks[i]))
            p = std::max(p, at[s->from] + s->need);
        at[marks[i]] = p;
    }
    return at;
}

int advance(const QWidget *w, const QString &text)
{
    return w->fontMetrics().horizontalAdvance(text);
}

// What a line edit takes beside its text: the frame, the margins, its buttons.
int lineEditExtra(const QLineEdit *e)
{
    return e->sizeHint().width() - 17 * advance(e, QStringLiteral("x")) + 1;
}

int lineEditHeight(const QWidget *e)
{
    return e->fontMetrics().height() + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
}

QString maskSample(const QString &mask)
{
    QString s;
    for (QChar c : mask) {
        switch (c.unicode()) {
        case '9': case '0': s += QLatin1Char('0'); break;
        case 'l': case 'L': case 'a': case 'A': s += QChar(0x0416); break;   // Ж, a wide letter
        default: s += c;
        }
    }
    return s;
}

QString numberSample(const TZRNumberEditEh *e)
{
    const int n = e->maxLength(), d = e->decimalPlaces();
    if (n <= 0 || n > 30)
        return {};
    const int whole = d > 0 ? n - d - 1 : n;
    QString s = QString(std::max(whole, 1), QLatin1Char('9'));
    if (d > 0)
        s += QLatin1Char(',') + QString(d, QLatin1Char('9'));
    if (!e->DisplayFormat.isEmpty()) {
        if (const auto v = Decimal::parse(QString(s).replace(QLatin1Char(','), QLatin1Char('.')))) {
            const QString shown = Fmt::pattern(e->MinValue && *e->MinValue < Decimal() ? -*v : *v, e->DisplayFormat,
                                               TZRNumberEditEh::DecimalSeparator);
            if (advance(e, shown) > advance(e, s))
                return shown;
        }
    }
    return s;
}

// The characters of the longest name a card shows whole ("Константинопольская-Щедрина").
constexpr int kLongestShownName = 28;
// The characters a surname, first name or patronymic field holds.
constexpr int kNameLength = 40;
// What a text's measured width may fall short of the edit's own by (its letters'
// fractions of a pixel rounded).
constexpr int kTextSlack = 2;
// Marks a text editor this layout wrapped (not the card itself): a later fit starts
// from one line again.
const char *const kWrappedToFit = "zrWrappedToFit";

// Marks a read-only text given a Tab stop for being cut (LetCutTextsScroll).
const char *const kCutTextStop = "zrCutTextStop";
const char *const kPolicyBefore = "zrPolicyBefore";

// A text editor the keyboard never reaches: read only, and no Tab stop but the one a
// cut text was given to be scrolled.
bool unreachable(const QLineEdit *e)
{
    return e->isReadOnly() && (!(e->focusPolicy() & Qt::TabFocus) || e->property(kCutTextStop).toBool())
           && !qobject_cast<const TZRNumberEditEh *>(e) && !qobject_cast<const TZRDateTimeEditEh *>(e);
}

// A text editor of names and notes (neither masked nor of a code's few characters):
// the one kind a name's rules lay out.
bool nameLike(const QLineEdit *e)
{
    auto *t = qobject_cast<const TZREditEh *>(e);
    const int length = t ? t->maxLength() : e->maxLength();
    return !(t && !t->editMask().isEmpty()) && length > 14;
}

// The room a long name keeps where others stand beside it on its row: a long surname's.
int longSurnameRoom(const QWidget *w)
{
    return w->fontMetrics().horizontalAdvance(QString(kLongestShownName, QChar(0x043E)));
}

// A long text in an editor the keyboard never reaches, with other widgets beside it
// on its row: it keeps `room` pixels of text (a long surname's, less where the card
// has no more), to be scrolled by the keyboard; 0 where it keeps the card's width.
int besideOthersWidth(const QLineEdit *e, int room)
{
    if (e->text().isEmpty() || room <= 0)
        return 0;
    return std::min(e->fontMetrics().horizontalAdvance(e->text()) + kTextSlack, room) + lineEditExtra(e);
}

// The height a text editor drawn wrapped needs at `width` for its whole text.
int wrappedHeight(const TZREditEh *e, int width)
{
    const QFontMetrics fm = e->fontMetrics();
    // The paint's room: the frame, the text margins and two pixels each side.
    const int inside = std::max(1, width - lineEditExtra(e) - 4);
    const int text = fm.boundingRect(QRect(0, 0, inside, 100000), Qt::TextWordWrap,
                                     Fmt::breakableAfter(e->text(), u"/\\")).height();
    return std::max(text, 2 * fm.lineSpacing()) + lineEditHeight(e) - fm.height() + 4;
}

// A list as wide as its longest item: the size hint a shown list keeps from its first
// show knows nothing of the items or the font it was given since.
int comboWidth(QComboBox *c)
{
    int text = 0;
    for (int i = 0; i < c->count(); ++i)
        text = std::max(text, advance(c, c->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    const QSize content(text, c->fontMetrics().height());
    return std::max(c->sizeHint().width(),
                    c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, c).width());
}

// The width a widget's text or value needs (0: none beyond its design).
int neededWidth(QWidget *w)
{
    if (auto *e = qobject_cast<TZRDateTimeEditEh *>(w))
        return std::max(e->wholeDateWidth(), e->minimumWidth());
    if (auto *e = qobject_cast<TZRNumberEditEh *>(w))
        return std::max(advance(e, numberSample(e)), advance(e, e->text())) + lineEditExtra(e);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QString sample;
        auto *t = qobject_cast<TZREditEh *>(w);
        const int length = t ? t->maxLength() : e->maxLength();
        if (t && !t->editMask().isEmpty())
            sample = maskSample(t->editMask());
        else if (length <= 4)
            sample = QString(length, QChar(0x0416));
        else if (length <= 14)
            sample = QString(length, QLatin1Char('0'));
        if (sample.isEmpty()) {
            // Names and notes: as wide as the card makes them, or as their value
            // needs up to a long surname's width, so a name shows whole. One the
            // keyboard never reaches (read only, no Tab stop) cannot be scrolled: it
            // asks for a name of as many characters as the name fields hold
            // (FitToFont gives it that where nothing stands beside it).
            if (e->text().isEmpty())
                return 0;
            const int most = unreachable(e) ? advance(e, e->text().left(kNameLength))
                                            : advance(e, QString(kLongestShownName, QChar(0x043E)));
            return std::min(advance(e, e->text()), most) + lineEditExtra(e) + (unreachable(e) ? kTextSlack : 0);
        }
        return std::max(advance(e, sample), advance(e, e->text())) + lineEditExtra(e);
    }
    if (auto *c = qobject_cast<QComboBox *>(w))
        return comboWidth(c);
    if (auto *l = qobject_cast<QLabel *>(w)) {
        return l->wordWrap() ? 0 : l->sizeHint().width();
    }
    if (qobject_cast<QAbstractButton *>(w))
        return w->sizeHint().width();
    if (qobject_cast<QAbstractScrollArea *>(w))
        return 0;
    if (w->layout())
        return w->minimumSizeHint().width();
    return 0;
}

int neededHeight(QWidget *w)
{
    // A text shown wrapped holds two lines at least (the paint's room inside the frame
    // counted); fitOnce gives it as many as its text needs.
    if (auto *t = qobject_cast<TZREditEh *>(w); t && t->wordWrap())
        return lineEditHeight(w) + t->fontMetrics().lineSpacing() + 4;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
        return lineEditHeight(w);
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->wordWrap())
            return 0;
        // A label of several lines (its text broken by hand) needs every line.
        const int lines = int(l->text().count(QLatin1Char('\n'))) + 1;
        return lines > 1 ? lines * l->fontMetrics().lineSpacing() : l->fontMetrics().height();
    }
    if (qobject_cast<QAbstractButton *>(w))
        return w->sizeHint().height();
    if (w->layout())
        return w->minimumSizeHint().height();
    return 0;
}

// The geometry the card gave `w`: what it has now, unless it still stands where the
// last fit put it.
QRect designOf(QWidget *w)
{
    const QVariant fitted = w->property(kFitted);
    if (fitted.isValid() && fitted.toRect() == w->geometry())
        return w->property(kDesign).toRect();
    w->setProperty(kDesign, w->geometry());
    return w->geometry();
}

int designCaptionWidth(TZRCaption *c)
{
    const QVariant fitted = c->property(kFittedCaption);
    if (fitted.isValid() && fitted.toInt() == c->CaptionWidth())
        return c->property(kDesignCaption).toInt();
    c->setProperty(kDesignCaption, c->CaptionWidth());
    return c->CaptionWidth();
}

// A plain panel whose children are placed by hand: laid out as a card of its own.
bool isHandPlacedPanel(const QWidget *w)
{
    if (w->layout() || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLabel *>(w))
        return false;
    return !w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

} // namespace

namespace {
QSize fitOnce(QWidget *blank, int room);
}

QSize FitToFont(QWidget *blank, int mostWidth)
{
    // What an earlier fit wrapped starts on one line again: its text may be another.
    for (TZREditEh *e : blank->findChildren<TZREditEh *>(Qt::FindDirectChildrenOnly))
        if (e->property(kWrappedToFit).toBool()) {
            e->setWordWrap(false);
            e->setProperty(kWrappedToFit, false);
        }
    const QSize grow = fitOnce(blank, -1);
    if (mostWidth <= 0 || blank->width() <= mostWidth)
        return grow;
    // Names that would make the blank wider than it may be: one alone on its row wraps
    // at the width the card gave it; those beside others share the room left, a long
    // surname's at most, the rest to be scrolled by the keyboard (LetCutTextsScroll).
    // The widest room that keeps the blank within `mostWidth`, found by halves.
    int lo = 0, hi = longSurnameRoom(blank);
    QSize fitted = fitOnce(blank, hi);
    if (blank->width() <= mostWidth)
        return fitted;
    while (hi - lo > 4) {
        const int mid = (lo + hi) / 2;
        fitOnce(blank, mid);
        (blank->width() <= mostWidth ? lo : hi) = mid;
    }
    return fitOnce(blank, lo);
}

namespace {

// Whether `b` stands on `a`'s row (their design places share a line).
template <class Item>
bool sameRow(const Item &a, const Item &b)
{
    return a.at.top() < b.at.bottom() && b.at.top() < a.at.bottom();
}

// `room` < 0: names grow to their whole value where nothing stands right of them;
// otherwise the second fit of FitToFont, names beside others keeping `room` pixels.
QSize fitOnce(QWidget *blank, int room)
{
    const QVariant fittedSize = blank->property(kFitted);
    QSize design = blank->size();
    if (fittedSize.isValid() && fittedSize.toSize() == blank->size())
        design = blank->property(kDesign).toSize();
    blank->setProperty(kDesign, design);

    struct Item {
        QWidget *w;
        QRect at;                      // the design's place
        int left = 0, right = 0;       // the stretch it takes: its caption's room and its own
        int needW = 0, needH = 0;
        TZRCaption *caption = nullptr;
        int captionWidth = 0, captionNeed = 0;
    };
    QList<Item> items;
    for (QWidget *w : blank->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || qobject_cast<TZRCaption *>(w) || qobject_cast<TZRCheckCtrls *>(w))
            continue;
        Item it{w, designOf(w)};
        const QRect &r = it.at;
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        if (isHandPlacedPanel(w)) {
            w->resize(r.size());
            const QSize grow = FitToFont(w);
            it.needW = r.width() + grow.width();
            it.needH = r.height() + grow.height();
        } else {
            it.needW = neededWidth(w);
            it.needH = neededHeight(w);
        }
        it.left = r.left();
        it.right = r.left() + r.width();
        if (auto *c = dynamic_cast<ZRCaptioned *>(w); c && c->Caption() && !c->Caption()->isLaidOut()) {
            it.caption = c->Caption();
            it.captionWidth = designCaptionWidth(it.caption);
            it.captionNeed = it.caption->neededWidth();
            if (it.captionNeed > 0 && it.caption->Anchor() == TZRCaption::AnchorLeft)
                it.left = r.left() - it.captionWidth;
        }
        items.append(it);
    }
    // A text the keyboard cannot reach grows to its whole value only where nothing
    // stands right of it on its row (the card grows on that side); beside others it
    // keeps the width of a text that can be scrolled (LetCutTextsScroll). One alone on
    // its row whose whole value is longer than a name field holds, or would take the
    // blank past its width (the second fit), wraps onto the lines it needs instead.
    for (Item &a : items) {
        auto *e = qobject_cast<QLineEdit *>(a.w);
        if (!e || !unreachable(e) || !nameLike(e) || e->text().isEmpty())
            continue;
        bool right = false, beside = false;
        for (const Item &b : std::as_const(items))
            if (b.w != a.w && sameRow(a, b)) {
                beside = true;
                right = right || b.left >= a.at.left() + a.at.width();
            }
        auto *t = qobject_cast<TZREditEh *>(e);
        const int wholeWidth = advance(e, e->text()) + lineEditExtra(e) + kTextSlack;
        const int width = room < 0 ? std::max(a.needW, a.at.width()) : a.at.width();
        const bool wrap = t && !beside && wholeWidth > width;
        if (t && (wrap || t->property(kWrappedToFit).toBool())) {
            t->setWordWrap(wrap);
            t->setProperty(kWrappedToFit, wrap);
            a.needH = neededHeight(t);
        }
        if (wrap)
            a.needW = room < 0 ? width : 0;
        else if (room >= 0 || right)
            a.needW = besideOthersWidth(e, room < 0 ? longSurnameRoom(e) : room);
    }
    // A text shown wrapped (a field's text or label) is as high as its lines at the
    // width it has at least.
    for (Item &a : items) {
        const int width = std::max(a.at.width(), a.needW);
        if (auto *t = qobject_cast<TZREditEh *>(a.w); t && t->wordWrap())
            a.needH = std::max(a.needH, wrappedHeight(t, width));
        else if (auto *l = qobject_cast<TDBText *>(a.w); l && l->wordWrap() && !l->text().isEmpty())
            a.needH = std::max(a.needH, l->heightForWidth(width));
    }
    // A widget that overlaps the next one of its row in the design (an editor whose
    // minimum width is more than the place it was given) ends where that one
    // begins; its need still holds, so the next one moves right of it.
    for (Item &a : items)
        for (const Item &b : std::as_const(items))
            if (a.left < b.left && b.left < a.right && a.at.top() < b.at.bottom() && b.at.top() < a.at.bottom())
                a.right = std::max(a.at.left() + 1, b.left - 2);

    QList<int> xs{0, design.width()}, ys{0, design.height()};
    QList<Span> xSpans, ySpans;
    for (const Item &it : std::as_const(items)) {
        const QRect &r = it.at;
        xs << r.left() << it.right << it.left;
        ys << r.top() << r.top() + r.height();
        xSpans.append({r.left(), it.right, it.needW});
        ySpans.append({r.top(), r.top() + r.height(), it.needH});
        if (it.captionNeed <= 0)
            continue;
        if (it.caption->Anchor() == TZRCaption::AnchorLeft) {
            xSpans.append({it.left, r.left(), it.captionNeed});
            ySpans.append({r.top(), r.top() + r.height(), it.caption->fontMetrics().height() + 1});
        } else if (it.caption->Anchor() == TZRCaption::AnchorTop) {
            ys << r.top() - kTopCaptionRoom;
            ySpans.append({r.top() - kTopCaptionRoom, r.top(), it.caption->fontMetrics().height() + 6});
            xSpans.append({r.left(), it.right, advance(it.caption, it.caption->Caption())});
        }
    }

    const QHash<int, int> x = stretch(xs, xSpans), y = stretch(ys, ySpans);
    for (const Item &it : std::as_const(items)) {
        const QRect &r = it.at;
        const QRect to(QPoint(x[r.left()], y[r.top()]), QPoint(x[it.right] - 1, y[r.top() + r.height()] - 1));
        it.w->setGeometry(to);
        it.w->setProperty(kFitted, it.w->geometry());
        if (it.caption) {
            const int cw = it.left < r.left() ? to.left() - x[it.left] : it.captionWidth;
            it.caption->setCaptionWidth(cw);
            it.caption->setProperty(kFittedCaption, cw);
        }
    }
    // The blank holds whatever stood out of it in the design as well.
    int right = x[design.width()], bottom = y[design.height()];
    for (const Item &it : std::as_const(items)) {
        right = std::max(right, x[it.right] + 2);
        bottom = std::max(bottom, y[it.at.top() + it.at.height()] + 2);
    }
    const QSize grow(right - design.width(), bottom - design.height());
    blank->resize(design + grow);
    blank->setProperty(kFitted, blank->size());
    return grow;
}

} // namespace

void LetCutTextsScroll(QWidget *blank)
{
    for (QLineEdit *e : blank->findChildren<QLineEdit *>()) {
        if (!unreachable(e) || !e->isVisibleTo(blank) || !e->isEnabled() || e->hasFocus())
            continue;
        // Shown from its first letter, as a text never entered is (a text set in code
        // leaves the caret at its end).
        e->setCursorPosition(0);
        auto *t = qobject_cast<TZREditEh *>(e);
        // A wrapped text shows whole on its lines.
        const bool cut = !(t && t->wordWrap()) && advance(e, e->text()) + lineEditExtra(e) + kTextSlack > e->width();
        if (cut == e->property(kCutTextStop).toBool())
            continue;
        if (cut)
            e->setProperty(kPolicyBefore, int(e->focusPolicy()));
        e->setFocusPolicy(cut ? Qt::StrongFocus : Qt::FocusPolicy(e->property(kPolicyBefore).toInt()));
        e->setProperty(kCutTextStop, cut);
    }
}

void WrapCutLabels(QWidget *blank)
{
    const QLayout *root = blank->layout();
    if (!root)
        return;
    const QMargins m = root->contentsMargins();
    const int room = blank->width() - m.left() - m.right();
    for (QLabel *l : blank->findChildren<QLabel *>()) {
        if (l->wordWrap() || !l->isVisibleTo(blank) || l->text().contains(QLatin1Char('\n'))
            || !l->parentWidget()->layout() || l->sizeHint().width() <= room)
            continue;
        // Its lines take the height the layout gives it from the lists below it.
        l->setWordWrap(true);
    }
}
