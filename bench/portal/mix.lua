-- wrk: nine leaderboard GETs, then one score post, over and over, with the pupil's session cookie
-- (COOKIE in the environment) and the board of LEVEL.
local counter = 0
local level = os.getenv("LEVEL") or "1"
wrk.headers["Cookie"] = os.getenv("COOKIE")

request = function()
    counter = counter + 1
    if counter % 10 ~= 0 then
        return wrk.format("GET", "/api/users/leaderboards/levels/" .. level)
    end
    local run = counter % 100000
    return wrk.format("POST", "/api/users/newscore",
        {["Content-Type"] = "application/x-www-form-urlencoded", ["Cookie"] = os.getenv("COOKIE")},
        "levelid=" .. level .. "&total_run=" .. run .. "&total_collectibles=1&total_score=" .. (run + 10))
end
