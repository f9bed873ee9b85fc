-- The costliest search inside entries we know, looped by wrk: as many quoted phrases of one
-- short, common word as a query of 200 characters holds ("n" "n n" "n n n" …), so that the
-- index compares the positions of every text that has the word, for each phrase. Each request
-- gives the phrases in another order, which is the same search and the same work but another
-- key of the portal's result cache, so that no answer comes from it. The word is
-- $BESEDKO_COSTLY_WORD (default "n", which a fifth of the default catalogue's texts have; "v"
-- on the synthetic store, whose every text has it).
local word = os.getenv("BESEDKO_COSTLY_WORD") or "n"
local phrases = {}
local length = 0
local phrase = word
while length + #phrase + 3 <= 200 do
    phrases[#phrases + 1] = '"' .. phrase .. '"'
    length = length + #phrase + 3
    phrase = phrase .. " " .. word
end

local function encode(text)
    return (text:gsub("[^%w]", function(c) return string.format("%%%02x", string.byte(c)) end))
end

local threadId = 0
function setup(thread)
    threadId = threadId + 1
    thread:set("seed", threadId * 7919)
end

function init(args)
    math.randomseed(seed or 1)
end

function request()
    for i = #phrases, 2, -1 do
        local j = math.random(i)
        phrases[i], phrases[j] = phrases[j], phrases[i]
    end
    return wrk.format("GET", "/1.0/search?mode=text&rows=200&query=" .. encode(table.concat(phrases, " ")))
end
