/*
 * Builds the rules block anew from the ini file on each request, so no rules are kept between
 * calls.
 */
#include "inhouse/GenericSpecLibrary.h"

#include "inhouse/GenericDeviceRules.h"

void CGenericSpecLibrary::InitLibrary(const std::string&)
{
    m_initialised = true;
}

bool CGenericSpecLibrary::DownRules(const std::string& iniPath, std::vector<uint8_t>& block)
{
    block = CGenericDeviceRules::FromIni(iniPath).Block();
    m_handedOut = true;
    return true;
}
