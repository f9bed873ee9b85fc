#pragma once

#include <QString>

// The version information of the running program: its file name and the "FileVersion" text,
// which the build compiles in.
class CExecImageVersion {
public:
    CExecImageVersion();
    virtual ~CExecImageVersion() = default;

    QString GetFileVersion(); // "1.0.0.0"; empty when no version is known
    const QString& FileName() const { return m_strFileName; }

private:
    QString m_strFileName;
    QString m_versionBlock;
    QString m_strValue;
};
