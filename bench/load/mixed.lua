-- Mixed traffic of desktop clients for wrk: each request is drawn from the kinds a client sends
-- while a person searches, scrolls, jumps and reads entries (see bench/README.md for the shares).
-- The store is the synthetic one: 50 dictionaries, every one with entries 1 to 13333.

local prefixes = { "k", "ka", "ko", "mi", "miza", "pri", "pre", "s", "sl", "st", "tr", "ž", "ža", "č", "ča",
                   "š", "še", "b", "bra", "d", "do", "gl", "j", "le", "ma", "ne", "po", "ra", "ti", "va" }
local literalWildcards = { "k*a", "pri*", "m?z*", "s*o", "tr*n", "ž*", "ča*a", "do?*" }
local starWildcards = { "*ka", "*ost", "*ič", "*an", "*ež" }
local selections = { "", "&dictionaryId=7", "" }
do
    local ten = ""
    for id = 1, 46, 5 do ten = ten .. "&dictionaryId=" .. id end
    selections[3] = ten
end

local function encode(text)
    -- The client's value encoding: letters, digits and "/:._" as they are, every other byte %xx.
    return (text:gsub("[^%w/:._]", function(c) return string.format("%%%02x", string.byte(c)) end))
end

local function pick(list) return list[math.random(#list)] end

local function query()
    local r = math.random(100)
    if r <= 60 then return pick(prefixes) end
    if r <= 80 then return pick(literalWildcards) end
    if r <= 90 then return pick(starWildcards) end
    return "*"
end

local kinds = {
    { 15, function() return "/1.0/search?query=" .. encode(pick(prefixes)) .. pick(selections) .. "&start=0&rows=200" end },
    { 8, function() return "/1.0/search?query=" .. encode(pick(literalWildcards)) .. pick(selections) .. "&start=0&rows=200" end },
    { 4, function() return "/1.0/search?query=" .. encode(pick(starWildcards)) .. pick(selections) .. "&start=0&rows=200" end },
    { 5, function() return "/1.0/search?query=%2a" .. pick(selections) .. "&start=0&rows=200" end },
    { 15, function()
        return "/1.0/search/entries-after?query=" .. encode(query()) .. pick(selections) ..
               "&start=" .. math.random(0, 1999999) .. "&rows=200"
    end },
    { 8, function()
        if math.random(2) == 1 then
            return "/1.0/search?query=%2a&start=" .. math.random(0, 1999800) .. "&rows=200"
        end
        return "/1.0/search?query=k&start=" .. math.random(0, 150000) .. "&rows=200"
    end },
    { 10, function()
        local q = query()
        local headword = q:sub(-1) == "*" and q or q .. "*"
        local tail = q == "*" and "" or "&query=" .. encode(q)
        return "/1.0/search/entry-index?headword=" .. encode(headword) .. tail .. pick(selections)
    end },
    { 25, function()
        return "/1.0/search/get-entry?dictionaryId=" .. math.random(1, 50) .. "&entryId=" .. math.random(1, 13333)
    end },
    { 10, function() return "/1.0/dictionary/icon?dictionaryId=" .. math.random(1, 50) end },
}

local total = 0
for _, kind in ipairs(kinds) do total = total + kind[1] end

local threadId = 0
function setup(thread)
    threadId = threadId + 1
    thread:set("seed", threadId * 7919)
end

function init(args)
    math.randomseed(seed or 1)
end

function request()
    local r = math.random(total)
    for _, kind in ipairs(kinds) do
        r = r - kind[1]
        if r <= 0 then return wrk.format("GET", kind[2]()) end
    end
end
