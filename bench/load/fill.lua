-- Fills the portal's cache of headword results: a prefix of one or two letters in one
-- dictionary at a time (or in all), each request a result of its own. A result of a prefix in
-- one dictionary of fifty holds a fiftieth of the prefix's word starts, the ones its dictionary
-- has, so what the cache takes shows whether it keeps room for the rest.
local letters = { "a", "b", "c", "č", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "r", "s",
                  "š", "t", "u", "v", "z", "ž" }

local function encode(text)
    return (text:gsub("[^%w]", function(c) return string.format("%%%02x", string.byte(c)) end))
end

local threadId = 0
function setup(thread)
    threadId = threadId + 1
    thread:set("seed", threadId * 104729)
end

function init(args)
    math.randomseed(seed or 1)
end

function request()
    local prefix = letters[math.random(#letters)]
    if math.random(2) == 1 then
        prefix = prefix .. letters[math.random(#letters)]
    end
    local dictionary = math.random(0, 50)
    local selection = dictionary == 0 and "" or "&dictionaryId=" .. dictionary
    return wrk.format("GET", "/1.0/search?query=" .. encode(prefix) .. selection .. "&start=0&rows=20")
end
