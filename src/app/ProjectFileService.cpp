/*
 * Keeps one program-wide service pointer, null until Install sets it; the returned previous
 * pointer lets a caller restore it.
 */
#include "app/ProjectFileService.h"

namespace {

IProjectFileService* g_projectFileService = nullptr;

} // namespace

IProjectFileService* IProjectFileService::Install(IProjectFileService* service)
{
    IProjectFileService* previous = g_projectFileService;
    g_projectFileService = service;
    return previous;
}

IProjectFileService* IProjectFileService::Installed()
{
    return g_projectFileService;
}
