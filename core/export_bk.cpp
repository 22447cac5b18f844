#include "core/export_bk.h"

#include "core/dbrefusal.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/ui/guards.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TExport_bk::TExport_bk(QWidget *parent) : Tzr_bk(parent)
{
    resize(520, 230);
    lDir = new QLabel(QStringLiteral("Каталог:"), pBlank);
    lDir->setGeometry(8, 4, 200, 18);
    eEOtchDir = NewExportFolderEdit(pBlank);
    eEOtchDir->setGeometry(8, 24, 490, 40);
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
        SetupTextEdit(eEOtchDir, QString(), nullptr, true, QString(), [this] { eEOtchDirEditButtons0Click(); });
        DataSet = ReportRow();
        FileName = ReportFileName();
        if (const QStringList names = FileNames(); !names.isEmpty()) {
            // Not wrapped: laid out for the font, the label takes the widest name and
            // a line for each.
            lFileName->setWordWrap(false);
            lFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            lFileName->setText(names.join(QLatin1Char('\n')));
        } else if (FileName.isEmpty()) {
            lName->hide();
            lFileName->hide();
        } else {
            // Characters 1 to 50, a blank, 51 to 100: the name wraps in the label.
            lFileName->setText(FileNameText());
        }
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

void TExport_bk::eEOtchDirEditButtons0Click()
{
    ChooseExportFolder(eEOtchDir);
}

bool TExport_bk::AskReplace(const QString &folder, const QStringList &names)
{
    const QDir dir(folder);
    // A folder under a file's name cannot be replaced: said at once, nothing asked.
    for (const QString &name : names)
        if (const QFileInfo at(dir.filePath(name)); at.isDir() && !at.isSymLink()) {
            ShowError((ManyFiles ? QStringLiteral("Файлы не созданы") : QStringLiteral("Файл не создан"))
                      + QStringLiteral("\nФайл %1 не записан: на месте файла стоит каталог")
                            .arg(QDir::toNativeSeparators(at.filePath())));
            return false;
        }
    for (const QString &name : names)
        if (QFileInfo::exists(dir.filePath(name)))
            return AskYesNo(QString(), QStringLiteral("Заменить файл"), QString(), 1, 0, this);
    return true;
}

QString TExport_bk::FileNameText() const
{
    return NameBrokenAfter50(FileName, 50) + QStringLiteral(".xml");
}

QString TExport_bk::NameBrokenAfter50(const QString &name, int rest)
{
    return name.left(50) + QLatin1Char(' ') + name.mid(50, rest);
}

void TExport_bk::BookSave()
{
    if (!HasData()) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Нет данных"), this);
        return;
    }
    const QString notMade = ManyFiles ? QStringLiteral("Файлы не созданы") : QStringLiteral("Файл не создан");
    TRefusals before;
    try {
        before = RefusalsBeforeWriting();
    } catch (const std::exception &e) {
        // The report read for the file may be gone (another user deleted it): the
        // dialog stays open with the reason.
        ShowError(notMade + QLatin1Char('\n') + DbFailureText(e), &e);
        return;
    }
    if (!before.isEmpty()) {
        ShowRefusals(RefusalHeadline(), before, this);
        return;
    }
    const QString folder = eEOtchDir->text();
    if (!CheckExportFolder(folder, this) || !ConfirmReplace(folder))
        return;
    TRefusals problems;
    try {
        WaitCursorScope wait;
        problems = WriteFile(folder);
    } catch (const std::exception &e) {
        // Nothing took a final name: earlier files of these names are as they were.
        // The reason is the user's to see, not only the log's.
        ShowError(notMade + QLatin1Char('\n') + DbFailureText(e), &e);
        return;
    }
    if (!problems.isEmpty()) {
        ShowRefusals(RefusalHeadline(), problems, this);
        return;
    }
    ShowInfo(QString(), ManyFiles ? QStringLiteral("Файлы созданы") : QStringLiteral("Файл создан"), QString(), this);
    Tzr_bk::BookSave();
}
