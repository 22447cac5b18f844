/*
 * Keeps picker editors typeable and turns a refused duplicate into a warning.
 */
#include "core/books/classifiers.h"

#include "core/zr_dlg.h"
#include "core/zr_fm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "platform/db/dberror.h"

namespace classifier {

void KeepTypeable(TZREditEh *edit)
{
    edit->setReadOnlyEdit(false);
    SetEditorBackground(edit, Qt::white);
}

bool SaveRefusingDuplicate(const QString &constraintName, const std::function<void()> &save)
{
    try {
        save();
    } catch (const DbError &e) {
        // The constraint is recognised by its name inside the error's text, in any letter case;
        // other errors are rethrown unchanged.
        if (!e.text().contains(constraintName, Qt::CaseInsensitive))
            throw;
        PlayTone(400, 200, 20);
        ShowError(QStringLiteral("Повтор"));
        return false;
    }
    return true;
}

}
