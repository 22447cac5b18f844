#include "core/zrfiledialog.h"

#include "core/zr_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

QLocale russian()
{
    QLocale ru(QLocale::Russian, QLocale::Russia);
    ru.setNumberOptions(QLocale::OmitGroupSeparator);
    return ru;
}

// A file's size as Windows shows it in Russian: bytes whole, then КБ, МБ, ГБ, ТБ
// of 1024 with at most two decimals after a comma.
QString russianSize(qint64 bytes)
{
    static const char *const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(bytes);
    double v = double(bytes);
    int unit = -1;
    while (v >= 1024.0 && unit < 3) {
        v /= 1024.0;
        ++unit;
    }
    QString n = russian().toString(v, 'f', 2);
    // 12,50 → 12,5; 12,00 → 12
    while (n.endsWith(QLatin1Char('0')))
        n.chop(1);
    if (n.endsWith(QLatin1Char(',')))
        n.chop(1);
    return n + QLatin1Char(' ') + QString::fromUtf8(units[unit]);
}

// The file system model takes its sizes and dates from the system's locale (the C
// locale writes "16 Dec 2026" and "12.5 MiB"); the program writes them in Russian.
class RussianFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid() && (index.column() == 1 || index.column() == 3))
            if (auto *fs = qobject_cast<QFileSystemModel *>(sourceModel())) {
                const QModelIndex src = mapToSource(index);
                if (index.column() == 3)
                    return russian().toString(fs->lastModified(src), QLocale::ShortFormat);
                return fs->isDir(src) ? QString() : russianSize(fs->size(src));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Widens the columns of the detail view to their titles and the values in view, never
// narrows one the user widened, and the dialog with them while the screen has room.
void fitColumns(QFileDialog *dialog)
{
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree || !tree->model())
        return;
    QHeaderView *h = tree->header();
    for (int c = 0; c < h->count(); ++c) {
        const int need = std::max(h->sectionSizeHint(c), static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(c));
        if (h->sectionSize(c) < need)
            h->resizeSection(c, need);
    }
    if (auto *side = dialog->findChild<QListView *>(QStringLiteral("sidebar")))
        if (auto *split = dialog->findChild<QSplitter *>(QStringLiteral("splitter"))) {
            QList<int> sizes = split->sizes();
            const int need = side->sizeHintForColumn(0) + 2 * side->frameWidth() + 4;
            if (sizes.size() == 2 && sizes[0] < need) {
                sizes[1] -= need - sizes[0];
                sizes[0] = need;
                split->setSizes(sizes);
            }
        }
    const int lacking = h->length() - tree->viewport()->width();
    if (lacking > 0) {
        const QScreen *screen = dialog->screen() ? dialog->screen() : QApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().width() - dialog->frameGeometry().width() : 0;
        if (room > 0) {
            // Widened on both sides, so that it stays centred over its window, and
            // moved back inside the screen near its edge.
            const int grow = std::min(lacking, room);
            dialog->resize(dialog->width() + grow, dialog->height());
            dialog->move(dialog->x() - grow / 2, dialog->y());
            KeepOnScreen(dialog);
        }
    }
}

// Shows the dialog as messages stand: centred over the window that opened it (the
// window in use when none is given), moved inside the screen where a part of it
// would stand beyond.
int execOverWindow(QFileDialog &dialog, QWidget *parent)
{
    dialog.ensurePolished();
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    PlaceOverControl(&dialog, parent ? parent->window() : nullptr, 0);
    KeepOnScreen(&dialog);
    return dialog.exec();
}

} // namespace

void ZRSetUpFileDialog(QFileDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("zrFileDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLocale(russian());
    dialog->setProxyModel(new RussianFileColumns(dialog));
    if (auto *fs = dialog->findChild<QFileSystemModel *>())
        QObject::connect(fs, &QFileSystemModel::directoryLoaded, dialog,
                         [dialog] { QTimer::singleShot(0, dialog, [dialog] { fitColumns(dialog); }); });
    fitColumns(dialog);
}

QString ZRChooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    QFileDialog dialog(parent, title, start);
    ZRSetUpFileDialog(&dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (execOverWindow(dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString ZRChooseFile(QWidget *parent, const QString &title, const QString &startFolder, const QString &filter,
                     const QString &suffix)
{
    QFileDialog dialog(parent, title, startFolder, filter);
    ZRSetUpFileDialog(&dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (execOverWindow(dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
