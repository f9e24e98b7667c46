-- wrk script for bench/server_load.sh: URL-encoded form POSTs like the game's.
-- Arguments: MODE (initialize | progress | mixed), GAME_ID, SECRET_KEY, PLAYERS: the
-- progress reports go to players 1..PLAYERS in turn.

local mode, common, players
local counter = 0
local threadIndex = 0
local nextThread = 0

function setup(thread)
  thread:set("threadIndex", nextThread)
  nextThread = nextThread + 1
end

function init(args)
  mode = args[1]
  common = "clientApiVersion=1.2&secretKey=" .. args[3] .. "&gameId=" .. args[2]
  players = tonumber(args[4])
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

local function handshake()
  -- A few hundred devices per thread, so most handshakes find their player.
  local device = "bench-" .. threadIndex .. "-" .. (counter % 500)
  return wrk.format(nil, "/initialize", nil, common ..
    "&platform=2&environment=3&deviceId=" .. device ..
    "&userAge=0&lang=English&deviceModel=Bench&deviceOs=Linux&clientVersion=1.4" ..
    "&refSource=NotIntegrated&adjustId=NotIntegrated")
end

local function progress()
  local level = string.format("L%03d", counter % 50 + 1)
  local records = '[{"stepName":"' .. level .. '","stepCount":1,"stepDuration":31,"status":' ..
    (counter % 2) .. '}]'
  local encoded = records:gsub("[^%w]", function(c) return string.format("%%%02X", string.byte(c)) end)
  return wrk.format(nil, "/updatePlayerProgress", nil,
    common .. "&playerId=" .. ((counter * 7 + threadIndex) % players + 1) .. "&progress=" .. encoded)
end

function request()
  counter = counter + 1
  if mode == "initialize" or (mode == "mixed" and counter % 2 == 0) then
    return handshake()
  end
  return progress()
end

function done(summary, latency, requests)
  local failures = summary.errors.status + summary.errors.connect + summary.errors.read +
    summary.errors.write + summary.errors.timeout
  io.write(string.format("%10.0f requests/s  p50 %.2f ms  p99 %.2f ms  errors %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, failures))
end
