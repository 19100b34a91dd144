/*
 * Checks that a stored library file name is reduced to one key, the base name in upper case
 * without folder and last extension, and that the device and template registries form the same
 * key. The system template, screen property and function libraries are then asked for under names
 * written in different ways.
 */
#include "model/LibraryName.h"

#include "inhouse/FunctionLibrary.h"
#include "inhouse/ScreenPropertyLibrary.h"
#include "inhouse/SystemTemplateLibrary.h"
#include "model/DeviceLibraryRegistry.h"
#include "model/TemplatePluginRegistry.h"

#include <gtest/gtest.h>

// Every kind of library is found by the same key of its stored file name.
TEST(LibraryName, OneKeyForEveryKindOfLibrary)
{
    // Either slash ends a folder. A trailing dot is cut like an empty extension, but a dot that
    // starts the name does not open one, so ".dll" stays whole.
    const struct
    {
        const char* file;
        const char* key;
    } cases[] = {
        {"\\Device\\KvGenSpec.dll", "KVGENSPEC"},
        {"C:/x/KVGENSPEC.DLL", "KVGENSPEC"},
        {"\\TempDLL\\SysTemp", "SYSTEMP"},
        {"lib/VexaFunc.so", "VEXAFUNC"},
        {"\\a.b\\Name.x.dll", "NAME.X"},
        {"ScreenProp.", "SCREENPROP"},
        {".dll", ".DLL"},
        {"dir\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CLibraryName::KeyOf(c.file), c.key);
        EXPECT_EQ(CDeviceLibraryRegistry::KeyOf(c.file), c.key);
        EXPECT_EQ(CTemplatePluginRegistry::KeyOf(c.file), c.key);
    }
    for (const char* file : {"\\TempDLL\\systemp", "SysTemp.dll", "x/SYSTEMP.DLL"})
        EXPECT_TRUE(CSystemTemplateLibrary::IsLibrary(file)) << file;
    for (const char* file : {"\\TempDLL\\screenprop", "ScreenProp.dll"})
        EXPECT_TRUE(CScreenPropertyLibrary::IsLibrary(file)) << file;
    EXPECT_FALSE(CScreenPropertyLibrary::IsLibrary("SysTemp.dll"));
    EXPECT_FALSE(CSystemTemplateLibrary::IsLibrary("\\TempDLL\\SysTempX"));
    EXPECT_NE(CFunctionLibrary::Load("\\Bin\\vexafunc.DLL"), nullptr);
    // Cutting the extension leaves VEXAFUNC.X, a different key, so nothing is loaded.
    EXPECT_EQ(CFunctionLibrary::Load("\\Bin\\vexafunc.x.DLL"), nullptr);
}
