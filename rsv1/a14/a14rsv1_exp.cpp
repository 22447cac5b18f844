#include "rsv1/a14/a14rsv1_exp.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/arsv1_dm.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TA14RSV1_exp::TA14RSV1_exp(QWidget *parent, int form) : Tzr_bk(parent), Form(form)
{
    setObjectName(form == 2014 ? QStringLiteral("A14RSV1_exp") : QStringLiteral("A15RSV1_exp"));
    resize(394, 199 + 40);
    Label3 = new QLabel(QStringLiteral("Каталог:"), pBlank);
    Label3->setGeometry(8, 4, 200, 18);
    eEOtchDir = NewExportFolderEdit(pBlank);
    eEOtchDir->setGeometry(8, 24, 366, 40);
    Label2 = new QLabel(QStringLiteral("Имя файла [РСВ-1]:"), pBlank);
    Label2->setGeometry(8, 74, 200, 18);
    lFileName = new QLabel(pBlank);
    lFileName->setObjectName(QStringLiteral("lFileName"));
    lFileName->setWordWrap(true);
    lFileName->setGeometry(8, 94, 366, 43);
}

void TA14RSV1_exp::FormShow()
{
    setWindowTitle(QStringLiteral("  Создание файлов электронной отчетности"));
    Buttons = bbSave | bbCancel;
    if (!m_setUp) {
        m_setUp = true;
        SetupTextEdit(eEOtchDir, QString(), nullptr, true, QString(), [this] { ChooseExportFolder(eEOtchDir); });
        ::DataSet *reg = ARSV1_dm->qARSV1;
        const QString rpfr = zr_dm->db
                                 .selectValue(QStringLiteral("select RPFR from A14RSV1 where NMR = :NMR_"),
                                              {{QStringLiteral("NMR_"), reg->value(QStringLiteral("NMR"))}})
                                 .toString();
        FileName = pfr700::FileName(reg->fieldByName(QStringLiteral("GOD"))->asString().trimmed(), rpfr,
                                    reg->value(QStringLiteral("PCH")).toLongLong());
        lFileName->setText(FileName.left(50) + QLatin1Char(' ') + FileName.mid(50, 100));
    }
    Tzr_bk::FormShow();
    if (eEOtchDir->text().isEmpty())
        eEOtchDir->setText(ExportFolderFromSettings());
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bCancel->setFocus();
}

void TA14RSV1_exp::BookSave()
{
    rsv1xml::ExportData data;
    {
        WaitCursorScope wait;
        data = rsv1xml::LoadExport(zr_dm->db, ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong(), Form);
    }
    const TRefusals problems = rsv1xml::Problems(data);
    if (!problems.isEmpty()) {
        ShowRefusals(QStringLiteral("Файлы не созданы: данные не пройдут проверку ПФР"), problems, this);
        return;
    }
    const QString folder = eEOtchDir->text();
    if (!CheckExportFolder(folder, this))
        return;
    // Only the calculation file is asked about; its packs go with it.
    if (QFileInfo::exists(QDir(folder).filePath(rsv1xml::CalcFileName(data)))
        && !AskYesNo(QString(), QStringLiteral("Заменить файл"), QString(), 1, 0, this))
        return;
    try {
        WaitCursorScope wait;
        rsv1xml::WriteFiles(folder, data);
    } catch (const std::exception &e) {
        // Nothing took a final name: earlier files of these names are as they were.
        ShowError(QStringLiteral("Файлы не созданы"), &e);
        return;
    }
    ShowInfo(QString(), QStringLiteral("Файлы созданы"), QString(), this);
    Tzr_bk::BookSave();
}

void ShowRsv1Export(QWidget *control, int form)
{
    if (form == 2014) {
        TA14RSV1_exp *bk = nullptr;
        ShowBook(bk, 0, control, nullptr);
    } else {
        TA15RSV1_exp *bk = nullptr;
        ShowBook(bk, 0, control, nullptr);
    }
}
