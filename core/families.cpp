/*
 * Keeps the process-wide tables that the Register functions fill and the main window reads back,
 * by tag for families and commands, or as whole lists run in registration order. One shared
 * Registry stands behind them all. Lookups return pointers and references into the tables
 * themselves, so a result must not be used after its entry is removed or the registry cleared.
 */
#include "core/families.h"

#include <QMap>
#include <QPair>

namespace {
struct Registry {
    QMap<int, TFamilyRegistration> families;
    // The pair keeps (80,10) apart from (90,10), which share an item tag.
    QMap<QPair<int, int>, std::function<void()>> commands;
    std::vector<std::function<QObject *(QObject *)>> dataModules;
    std::vector<std::function<void()>> afterConnect;
    std::vector<std::function<void()>> afterFirstConnect;
};
Registry &registry()
{
    // Built on the first call, so a registration made during static initialisation also finds it
    // ready.
    static Registry r;
    return r;
}
}

void RegisterFamily(const TFamilyRegistration &family)
{
    registry().families.insert(family.Tag, family);
}

const TFamilyRegistration *FindFamily(int tag)
{
    // constFind() adds nothing for an unknown tag, where operator[] would insert an empty
    // registration.
    const auto it = registry().families.constFind(tag);
    return it == registry().families.cend() ? nullptr : &it.value();
}

void UnregisterFamily(int tag)
{
    registry().families.remove(tag);
}

void RegisterMenuCommand(int topTag, int tag, std::function<void()> command)
{
    registry().commands.insert({topTag, tag}, std::move(command));
}

const std::function<void()> *FindMenuCommand(int topTag, int tag)
{
    const auto it = registry().commands.constFind({topTag, tag});
    return it == registry().commands.cend() ? nullptr : &it.value();
}

void UnregisterMenuCommand(int topTag, int tag)
{
    registry().commands.remove({topTag, tag});
}

void RegisterDataModule(std::function<QObject *(QObject *owner)> create)
{
    registry().dataModules.push_back(std::move(create));
}

const std::vector<std::function<QObject *(QObject *owner)>> &DataModuleFactories()
{
    return registry().dataModules;
}

void RegisterAfterConnect(std::function<void()> afterConnect)
{
    registry().afterConnect.push_back(std::move(afterConnect));
}

const std::vector<std::function<void()>> &AfterConnectHooks()
{
    return registry().afterConnect;
}

void RegisterAfterFirstConnect(std::function<void()> hook)
{
    registry().afterFirstConnect.push_back(std::move(hook));
}

const std::vector<std::function<void()>> &AfterFirstConnectHooks()
{
    return registry().afterFirstConnect;
}

void ClearRegistrations()
{
    registry() = Registry();
}
