#pragma once

#include "service/PreparationProgress.h"

#include <QString>

// The entry page while the portal prepares its dictionaries (its first start, or after an
// update): what it is doing, how far it is as a bar and in words, and that the search goes on
// by itself once they are ready; or, when it could not prepare them, why. A fragment for the
// entry view's page template.
class CPreparingPage {
public:
    static QString Fragment(const PreparationProgress& progress);
};
