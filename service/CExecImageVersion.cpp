/*
 * Gives the running program's file path, when a Qt application exists, and the version text
 * compiled into the build.
 */
#include "service/CExecImageVersion.h"

#include "platform/BuiltInSettings.h"

#include <QCoreApplication>

CExecImageVersion::CExecImageVersion()
    : m_strFileName(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString()),
      m_versionBlock(BuiltInSettings::FileVersion()) {}

QString CExecImageVersion::GetFileVersion() {
    m_strValue = m_versionBlock;
    return m_strValue;
}
