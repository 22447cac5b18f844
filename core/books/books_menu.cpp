/*
 * Binds two items of the books menu to the functions opening the employee book and organisation
 * card.
 */
#include "core/books/books_menu.h"

#include "core/books/s_off_bk.h"
#include "core/books/s_paspo_fm.h"
#include "core/families.h"

void RegisterReferenceBooks()
{
    RegisterMenuCommand(MenuTag::Books, BooksTag::Employees, [] { OpenEmployeeBook(); });
    RegisterMenuCommand(MenuTag::Books, BooksTag::Organisation, [] { OpenOrganisationCard(); });
}
