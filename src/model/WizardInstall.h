#pragma once

#include <string>
#include <vector>

// The installation files the new-project wizard reads, through the paths
// the installation spells: the panel series and models of custom.dat, the
// devices of Device\Device.ini and their ini files, the model descriptions
// of the language's Note.ini and the pictures.
class CWizardInstall
{
public:
    struct SModel
    {
        std::string folderName; // e.g. "TK30-S5"
        std::string caption;    // custom.dat [Panel_Model_Name]
        std::string stored;     // "\panel\<series>\<model>"
        std::string host;       // host path of the folder (empty when missing)
    };
    struct SSeries
    {
        std::string folderName;
        std::string caption;
        std::vector<SModel> models;
    };
    struct SDevice
    {
        std::string folderName; // e.g. "KPL100"
        std::string caption;    // custom.dat [Device_Name]
        std::string iniStored;  // "\Device\<name>\<name>.ini"
        std::string iniHost;    // host path (empty when missing)
        std::string Folder() const { return "\\Device\\" + folderName; }
    };

    static std::string CustomDat();
    static std::vector<SSeries> Series();
    static std::vector<SDevice> Devices();
    // Note.ini [Panel_Descript] of a model, from the interface language's folder.
    static std::string ModelDescription(const std::string& modelFolderName, const std::string& language);
    // The model's "DevicePortInfo" page bits (default 3), read with the
    // series' Descript.ini defaults.
    static int PageBits(const std::string& modelHostPath);
    // A file below the program folder (stored form), found without regard
    // to case; empty when missing.
    static std::string Find(const std::string& stored);
};
