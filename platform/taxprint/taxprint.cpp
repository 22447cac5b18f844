#include "platform/taxprint/taxprint.h"

#include "platform/common/codepage.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/xml/tokenizer.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace taxprint {

namespace {

TaxDocPrinter::Presenter &presenter()
{
    static TaxDocPrinter::Presenter p;
    return p;
}

// The rows of one dataset: every occurrence of its element in the file, each with
// the occurrence of its parent element. Tied to the dataset of the parent element,
// it holds only the children of the parent's current row and follows that row as
// it moves, so a band over persons reads each person's own months.
class ElementTable : public MemTable {
public:
    struct Occurrence {
        int id = 0;                         // the element's place in the file
        int parent = 0;                     // its parent element's place
        QHash<QString, QString> values;
    };

    void tieTo(ElementTable *master)
    {
        m_master = master;
        connect(master, &DataSet::scrolled, this, [this] { follow(); });
    }
    void add(Occurrence o)
    {
        m_byParent[o.parent].append(int(m_all.size()));
        m_all.append(std::move(o));
    }
    // The element's place of the current row; 0 without one.
    int currentId() const
    {
        const int r = recNo();
        return isActive() && r >= 0 && r < m_shown.size() ? m_shown[r] : 0;
    }

protected:
    void fetchAll() override
    {
        m_shown.clear();
        m_loadedFor = m_master ? m_master->currentId() : 0;
        if (!m_master) {
            for (qsizetype i = 0; i < m_all.size(); ++i)
                load(m_all[i]);
            return;
        }
        for (int i : m_byParent.value(m_loadedFor))
            load(m_all[i]);
    }

private:
    void load(const Occurrence &o)
    {
        Row row = newRow();
        for (int f = 0; f < fieldCount(); ++f)
            row.v[f] = o.values.value(field(f)->name());
        appendFetched(std::move(row));
        m_shown.append(o.id);
    }
    void follow()
    {
        if (!isActive() || m_master->currentId() == m_loadedFor)
            return;
        close();
        open();
    }

    ElementTable *m_master = nullptr;
    QList<Occurrence> m_all;
    QHash<int, QList<int>> m_byParent;
    QList<int> m_shown;
    int m_loadedFor = 0;
};

} // namespace

struct TaxDocPrinter::Data {
    std::vector<std::unique_ptr<ElementTable>> tables;
};

TaxDocPrinter::TaxDocPrinter() : m_data(std::make_unique<Data>()) {}
TaxDocPrinter::~TaxDocPrinter() = default;

void TaxDocPrinter::SetFormsFolder(const QString &folder)
{
    m_forms = folder;
}

void TaxDocPrinter::SetValue(const QString &name, const QVariant &value)
{
    m_values.insert(name, value);
}

void TaxDocPrinter::SetViewer(Presenter viewer)
{
    m_viewer = std::move(viewer);
}

void TaxDocPrinter::SetPresenter(Presenter p)
{
    presenter() = std::move(p);
}

std::unique_ptr<report::Report> TaxDocPrinter::Prepare(const QString &xmlFile) const
{
    QFile f(xmlFile);
    if (!f.open(QIODevice::ReadOnly))
        throw TaxPrintError(QStringLiteral("Файл %1 не прочитан: %2").arg(xmlFile, f.errorString()));

    // Each element's attributes as a row of the dataset of its parent and name, with
    // the element's place in the file and its parent's (the dataset of the parent
    // element is its master).
    struct Table {
        QStringList fields;
        QString master;
        QList<ElementTable::Occurrence> rows;
    };
    struct Open {
        QString name, ds;
        int id;
        qsizetype row;   // the occurrence's place in its dataset's rows
        QString text;    // the element's own text
        bool parent = false;
    };
    QHash<QString, Table> tables;
    QStringList order;
    QString knd;
    QList<Open> stack;
    int places = 0;
    // The tax service's files are Windows-1251: decoded here, as the parser's own
    // code page support depends on how Qt was built.
    const QByteArray bytes = f.readAll();
    const QByteArray head = bytes.left(bytes.indexOf('>') + 1).toLower();
    const QString content = head.contains("windows-1251") ? Cp1251::decode(bytes) : QString::fromUtf8(bytes);
    QXmlStreamReader xml(content);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A point in an element's name ("РасчСВ_ОСС.ВНМ") would end the dataset's
            // name in an expression: it reads as "_" there.
            const QString name = xml.name().toString().replace(QLatin1Char('.'), QLatin1Char('_'));
            const QString ds = stack.isEmpty() ? name : stack.last().name + QLatin1Char('_') + name;
            if (!tables.contains(ds)) {
                order << ds;
                if (!stack.isEmpty())
                    tables[ds].master = stack.last().ds;
            }
            Table &t = tables[ds];
            ElementTable::Occurrence row;
            row.id = ++places;
            row.parent = stack.isEmpty() ? 0 : stack.last().id;
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                const QString an = a.qualifiedName().toString();
                if (!t.fields.contains(an))
                    t.fields << an;
                row.values.insert(an, a.value().toString());
            }
            if (name == QStringLiteral("Документ"))
                knd = row.values.value(QStringLiteral("КНД"));
            t.rows << row;
            if (!stack.isEmpty())
                stack.last().parent = true;
            stack << Open{name, ds, row.id, t.rows.size() - 1, QString()};
        } else if (xml.isCharacters() && !stack.isEmpty()) {
            stack.last().text += xml.text();
        } else if (xml.isEndElement()) {
            const Open done = stack.takeLast();
            // An element of text alone (an individual's "ИННФЛ") is a field of its
            // parent's row, named by the element.
            if (!done.parent && !stack.isEmpty() && !done.text.trimmed().isEmpty()) {
                Table &p = tables[stack.last().ds];
                if (!p.fields.contains(done.name))
                    p.fields << done.name;
                p.rows[stack.last().row].values.insert(done.name, done.text.trimmed());
            }
        }
    }
    if (xml.hasError())
        throw TaxPrintError(QStringLiteral("Файл %1 не прочитан: строка %2: %3")
                                .arg(xmlFile).arg(xml.lineNumber()).arg(XmlReaderMessage(xml)));
    if (knd.isEmpty())
        throw TaxPrintError(QStringLiteral("В файле %1 не указана форма (КНД)").arg(xmlFile));
    const QString templ = QDir(m_forms).filePath(knd + QStringLiteral(".xml"));
    if (!QFile::exists(templ))
        throw TaxPrintError(QStringLiteral("Файл отчета не найден. %1").arg(templ));

    auto form = std::make_unique<report::Report>();
    try {
        form->loadFromFile(templ);
    } catch (const std::exception &e) {
        throw TaxPrintError(QStringLiteral("Шаблон формы %1 не загружен: %2").arg(templ, QString::fromUtf8(e.what())));
    }
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        form->script().set(it.key(), it.value());
    // What the template reads but this file lacks (an individual's file has no
    // organisation, an optional attribute left out, a file without section 2 rows)
    // reads as empty.
    QFile tf(templ);
    if (tf.open(QIODevice::ReadOnly)) {
        static const QRegularExpression ref(QStringLiteral("(\\w+)\\.\"([^\"]+)\""),
                                            QRegularExpression::UseUnicodePropertiesOption);
        const QString text = QString::fromUtf8(tf.readAll());
        for (auto it = ref.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString ds = m.captured(1), field = m.captured(2);
            if (!tables.contains(ds))
                order << ds;
            Table &t = tables[ds];
            if (!t.fields.contains(field))
                t.fields << field;
        }
    }
    m_data->tables.clear();
    QHash<QString, ElementTable *> made;
    for (const QString &ds : order) {
        Table &t = tables[ds];
        auto mt = std::make_unique<ElementTable>();
        for (const QString &field : t.fields)
            mt->addField(field, FieldType::String, 1000);
        for (ElementTable::Occurrence &row : t.rows)
            mt->add(std::move(row));
        // Parents come before their children in the file: the master is made already.
        if (ElementTable *master = made.value(t.master))
            mt->tieTo(master);
        mt->createDataSet();
        form->setDataset(ds, mt.get());
        made.insert(ds, mt.get());
        m_data->tables.push_back(std::move(mt));
    }
    if (!form->prepare())
        throw TaxPrintError(QStringLiteral("Форма %1 не подготовлена: %2").arg(knd, form->errors().join(QStringLiteral("; "))));
    return form;
}

void TaxDocPrinter::PrintFile(const QString &xmlFile, int, int)
{
    if (m_forms.isEmpty())
        throw TaxPrintError(QStringLiteral("Не указан каталог шаблонов форм"));
    const Presenter &show = presenter() ? presenter() : m_viewer;
    if (!show)
        throw TaxPrintError(QStringLiteral("Не задано окно просмотра формы"));
    std::unique_ptr<report::Report> form = Prepare(xmlFile);
    show(*form, xmlFile);
}

}
