#pragma once

// The document of the single-document arrangement. Entries live in the service client and the
// entry view, so the document holds nothing.
class CBesedkoDoc {
public:
    CBesedkoDoc();
};
