#pragma once

#include <string>

// What `serve` checks of a store before it reads it: a file that is not a store, a store of
// another program or a store cut short (an interrupted copy, a full disk) is refused with a
// message that says which, instead of failing somewhere in the middle of reading it.
class StoreCheck {
public:
    // Throws std::runtime_error naming the file and the fault.
    static void Verify(const std::string& path);
};
