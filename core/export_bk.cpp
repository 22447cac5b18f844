#include "core/export_bk.h"

#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/ui/guards.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TExport_bk::TExport_bk(QWidget *parent) : Tzr_bk(parent)
{
    resize(520, 230);
    lDir = new QLabel(QStringLiteral("Каталог:"), pBlank);
    lDir->setGeometry(8, 4, 200, 18);
    eEOtchDir = new TZREditEh(pBlank);
    eEOtchDir->setObjectName(QStringLiteral("eEOtchDir"));
    eEOtchDir->Caption()->CaptionField = false;
    eEOtchDir->Caption()->setAnchor(TZRCaption::AnchorNone);
    eEOtchDir->Caption()->setCaption(QString());
    eEOtchDir->setGeometry(8, 24, 490, 40);
    eEOtchDir->addEditButton(ZRCaptioned::Ellipsis);
    lName = new QLabel(QStringLiteral("Имя файла:"), pBlank);
    lName->setGeometry(8, 74, 200, 18);
    lFileName = new QLabel(pBlank);
    lFileName->setObjectName(QStringLiteral("lFileName"));
    lFileName->setWordWrap(true);
    lFileName->setGeometry(8, 94, 490, 60);
}

void TExport_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Создание файлов электронной отчетности"));
    Buttons = bbSave | bbCancel;
    if (!m_setUp) {
        m_setUp = true;
        SetupTextEdit(eEOtchDir, QString(), nullptr, true, QString(), [this] { ChooseFolder(); });
        DataSet = ReportRow();
        FileName = ReportFileName();
        // Characters 1 to 50, a blank, 51 to 100: the name wraps in the label.
        lFileName->setText(FileName.left(50) + QLatin1Char(' ') + FileName.mid(50, 50) + QStringLiteral(".xml"));
    }
    Tzr_bk::FormShow();
    // The folder of the settings file (after the base has shown the bound fields:
    // this edit is bound to none).
    if (eEOtchDir->text().isEmpty())
        eEOtchDir->setText(ExportFolderFromSettings());
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bCancel->setFocus();
}

void TExport_bk::ChooseFolder()
{
    const QString current = eEOtchDir->text();
    const QString start = QFileInfo(current).isDir() ? current : QString();
    const QString dir = QFileDialog::getExistingDirectory(this, QString(), start, QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        eEOtchDir->setText(dir);
}

void TExport_bk::BookSave()
{
    const QString folder = eEOtchDir->text();
    if (!CheckExportFolder(folder, this))
        return;
    TRefusals problems;
    {
        WaitCursorScope wait;
        problems = WriteFile(folder);
    }
    if (!problems.isEmpty()) {
        ShowRefusals(RefusalHeadline(), problems, this);
        return;
    }
    ShowInfo(QString(), QStringLiteral("Файл создан"), QString(), this);
    Tzr_bk::BookSave();
}
