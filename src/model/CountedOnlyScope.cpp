/*
 * Links each thread's live scopes from the innermost outwards, so a record's scope is found by its
 * address.
 */
#include "model/CountedOnlyScope.h"

namespace {

thread_local CCountedOnlyScope* t_innermost = nullptr;

} // namespace

CCountedOnlyScope::CCountedOnlyScope(const CUnitDownloadContext& record) : m_record(record), m_outer(t_innermost)
{
    t_innermost = this;
}

// Scopes must end in reverse order of creation.
CCountedOnlyScope::~CCountedOnlyScope() { t_innermost = m_outer; }

CCountedOnlyScope* CCountedOnlyScope::Of(const CUnitDownloadContext& record)
{
    for (CCountedOnlyScope* scope = t_innermost; scope; scope = scope->m_outer)
        if (&scope->m_record == &record)
            return scope;
    return nullptr;
}
