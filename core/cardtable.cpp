#include "core/cardtable.h"

#include "core/zr_bk.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/fieldlink.h"

#include <QSet>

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
    }
    return nullptr;
}

} // namespace

void Tzr_bk::CardTableFault(const char *editor, const QString &what) const
{
    throw CardTableError(QStringLiteral("Карточка %1, редактор %2: %3")
                             .arg(objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName(),
                                  editor ? QString::fromUtf8(editor) : QStringLiteral("(без имени)"), what));
}

QWidget *Tzr_bk::editorNamed(const char *name) const
{
    return pBlank->findChild<QWidget *>(text(name), Qt::FindDirectChildrenOnly);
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
        wrong((!e.items.isEmpty() || !e.keys.isEmpty()) && e.kind != CardKind::Combo, "элементы списка");
        wrong((e.decimals != 0 || e.negative) && e.kind != CardKind::Number, "знаки после запятой");
        wrong(e.length != 0 && e.kind != CardKind::Text && e.kind != CardKind::Number, "длина");
        wrong(has(e.picker) && e.kind != CardKind::Text && e.kind != CardKind::Number, "кнопка выбора");
        wrong(has(e.clear) && e.kind != CardKind::Text && e.kind != CardKind::Date, "кнопка очистки");
        if (e.kind == CardKind::Combo && !e.keys.isEmpty() && e.keys.size() != e.items.size())
            CardTableFault(e.name, QStringLiteral("ключей %1, а элементов списка %2").arg(e.keys.size()).arg(e.items.size()));
        if (e.kind == CardKind::Number && e.length <= 0)
            CardTableFault(e.name, QStringLiteral("у числа не задана длина"));
        if (has(e.clear) && !has(e.picker) && e.kind == CardKind::Text)
            CardTableFault(e.name, QStringLiteral("кнопка очистки без кнопки выбора"));
        if (e.at.width() <= 0 || e.at.height() <= 0)
            CardTableFault(e.name, QStringLiteral("не задан размер"));
    }

    for (const CardEditor &e : table) {
        QWidget *w = makeEditor(e.kind, pBlank);
        w->setObjectName(text(e.name));
        w->setGeometry(e.at);
        if (has(e.hint))
            w->setToolTip(text(e.hint));
        if (has(e.style))
            w->setStyleSheet(text(e.style));
        if (auto *c = dynamic_cast<ZRCaptioned *>(w)) {
            TZRCaption *cap = c->Caption();
            cap->CaptionField = false;
            cap->setCheckedVisible(e.captionBox);
            cap->setCaption(text(e.caption));
            cap->setCaptionWidth(e.captionWidth);
            cap->place();
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setText(text(e.caption));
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
            if (e.rule != TextRule::Mask)
                w->Rule = e.rule;
            if (e.length > 0)
                w->setMaxLength(e.length);
            // The picker's buttons follow the editor: a read-only editor offers none.
            if (r.picker) {
                if (r.editable)
                    EnableTextEdit(w);
                else
                    DisableTextEdit(w);
            }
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
            if (r.picker && !w->EditButtons.isEmpty())
                w->EditButtons[0]->setEnabled(r.editable);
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
        }
    }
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
