#include "core/books/books_menu.h"

#include "core/books/s_off_bk.h"
#include "core/books/s_paspo_fm.h"
#include "core/families.h"

void RegisterReferenceBooks()
{
    RegisterMenuCommand(80, 10, [] { OpenEmployeeBook(); });
    RegisterMenuCommand(80, 20, [] { OpenOrganisationCard(); });
}
