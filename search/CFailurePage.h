#pragma once

#include "service/LoadFailure.h"

#include <QString>

// The entry page that says why the portal gave no answer: what failed, at which address (never
// with the key), and what to try. A fragment for the entry view's page template.
class CFailurePage {
public:
    static QString Fragment(const LoadFailure& failure, const QString& serviceAddress);
};
