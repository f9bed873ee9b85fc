/*
 * Defines the document's constructor; the document keeps no state.
 */
#include "search/CBesedkoDoc.h"

CBesedkoDoc::CBesedkoDoc() = default;
