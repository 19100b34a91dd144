/*
 * Keeps a per-thread pointer that a scope sets and later puts back, so nested scopes must end in
 * reverse order.
 */
#include "model/ScreenWriteAheadScope.h"

namespace {

thread_local IScreenWriteAhead* t_writeAhead = nullptr;

} // namespace

CScreenWriteAheadScope::CScreenWriteAheadScope(IScreenWriteAhead* ahead) : m_previous(t_writeAhead)
{
    t_writeAhead = ahead;
}

CScreenWriteAheadScope::~CScreenWriteAheadScope() { t_writeAhead = m_previous; }

IScreenWriteAhead* CScreenWriteAheadScope::Current() { return t_writeAhead; }
