#pragma once

#include <QString>

// Where the application keeps its files: documents (store, data files), private data (user
// defaults, sealed keychain file) and configuration (installation settings). A root set by a
// test or by KESTROVA_HOME puts all of them under one folder.
class Paths
{
public:
    static QString documentsDirectory();
    static QString privateDataDirectory();
    static QString configDirectory();

    // Overrides every folder with subfolders of root; an empty root restores the defaults.
    static void setRoot(const QString& root);
    static QString root();

    // Creates the folder (and parents) with owner-only permissions; false when that fails.
    static bool ensurePrivateDirectory(const QString& path);
};
