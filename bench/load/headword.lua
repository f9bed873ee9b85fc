-- Searches for one headword each, over every dictionary, as a person types them: the first page
-- of 200 rows. Words of the default catalogue and of the synthetic store alike.
local words = { "miza", "hiša", "table", "house", "dog", "water", "kruh", "voda", "pes", "knjiga",
                "ka", "pri", "sl", "tr", "ma", "po", "book", "tree", "stol", "okno" }
local n = 0

local function encode(text)
    return (text:gsub("[^%w]", function(c) return string.format("%%%02x", string.byte(c)) end))
end

function request()
    n = n + 1
    return wrk.format("GET", "/1.0/search?query=" .. encode(words[(n % #words) + 1]) .. "&start=0&rows=200")
end
