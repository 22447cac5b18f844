#include "platform/taxprint/taxprint.h"

#include "platform/common/codepage.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/previewwidget.h"
#include "platform/report/render.h"
#include "platform/report/report.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace taxprint {

namespace {

TaxDocPrinter::Presenter &presenter()
{
    static TaxDocPrinter::Presenter p;
    return p;
}

void showPreview(report::Report &form, const QString &)
{
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("TaxDocPreview"));
    dlg.setWindowTitle(QStringLiteral("  Печать"));
    dlg.resize(900, 700);
    auto *layout = new QVBoxLayout(&dlg);
    auto *bar = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Печать"), &dlg);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), &dlg);
    bar->addWidget(print);
    bar->addStretch(1);
    bar->addWidget(close);
    layout->addLayout(bar);
    auto *view = new report::PreviewWidget(&dlg);
    view->setPages(&form.pages());
    layout->addWidget(view, 1);
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::reject);
    QObject::connect(print, &QPushButton::clicked, &dlg, [&dlg, &form] {
        QPrinter printer;
        QPrintDialog choose(&printer, &dlg);
        if (choose.exec() == QDialog::Accepted)
            report::printPages(printer, form.pages());
    });
    dlg.exec();
}

} // namespace

struct TaxDocPrinter::Data {
    std::vector<std::unique_ptr<MemTable>> tables;
};

TaxDocPrinter::TaxDocPrinter() : m_data(std::make_unique<Data>()) {}
TaxDocPrinter::~TaxDocPrinter() = default;

void TaxDocPrinter::SetFormsFolder(const QString &folder)
{
    m_forms = folder;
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

    // Each element's attributes as a row of the dataset of its parent and name.
    struct Table {
        QStringList fields;
        QList<QHash<QString, QString>> rows;
    };
    QHash<QString, Table> tables;
    QStringList order;
    QString knd;
    QStringList stack;
    // The tax service's files are Windows-1251: decoded here, as the parser's own
    // code page support depends on how Qt was built.
    const QByteArray bytes = f.readAll();
    const QByteArray head = bytes.left(bytes.indexOf('>') + 1).toLower();
    const QString content = head.contains("windows-1251") ? Cp1251::decode(bytes) : QString::fromUtf8(bytes);
    QXmlStreamReader xml(content);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QString ds = stack.isEmpty() ? name : stack.last() + QLatin1Char('_') + name;
            stack << name;
            if (!tables.contains(ds))
                order << ds;
            Table &t = tables[ds];
            QHash<QString, QString> row;
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                const QString an = a.qualifiedName().toString();
                if (!t.fields.contains(an))
                    t.fields << an;
                row.insert(an, a.value().toString());
            }
            t.rows << row;
            if (name == QStringLiteral("Документ"))
                knd = row.value(QStringLiteral("КНД"));
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    if (xml.hasError())
        throw TaxPrintError(QStringLiteral("Файл %1 не прочитан: строка %2: %3")
                                .arg(xmlFile).arg(xml.lineNumber()).arg(xml.errorString()));
    if (knd.isEmpty())
        throw TaxPrintError(QStringLiteral("В файле %1 не указана форма (КНД)").arg(xmlFile));
    const QString templ = QDir(m_forms).filePath(knd + QStringLiteral(".xml"));
    if (!QFile::exists(templ))
        throw TaxPrintError(QStringLiteral("Нет шаблона формы %1: %2").arg(knd, templ));

    auto form = std::make_unique<report::Report>();
    try {
        form->loadFromFile(templ);
    } catch (const std::exception &e) {
        throw TaxPrintError(QStringLiteral("Шаблон формы %1 не загружен: %2").arg(templ, QString::fromUtf8(e.what())));
    }
    // What the template reads but this file lacks (an individual's file has no
    // organisation, an optional attribute left out, a file without section 2 rows)
    // reads as empty.
    QFile tf(templ);
    if (tf.open(QIODevice::ReadOnly)) {
        static const QRegularExpression ref(QStringLiteral("(\\w+)\\.\"(\\w+)\""),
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
    for (const QString &ds : order) {
        const Table &t = tables.value(ds);
        auto mt = std::make_unique<MemTable>();
        for (const QString &field : t.fields)
            mt->addField(field, FieldType::String, 1000);
        mt->createDataSet();
        for (const auto &row : t.rows) {
            mt->append();
            for (const QString &field : t.fields)
                mt->setValue(field, row.value(field));
            mt->post();
        }
        mt->first();
        form->setDataset(ds, mt.get());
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
    std::unique_ptr<report::Report> form = Prepare(xmlFile);
    if (presenter())
        presenter()(*form, xmlFile);
    else
        showPreview(*form, xmlFile);
}

}
