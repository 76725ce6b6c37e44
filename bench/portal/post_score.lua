-- wrk: every request posts one score with the pupil's session cookie (COOKIE in the environment).
local counter = 0
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.headers["Cookie"] = os.getenv("COOKIE")

request = function()
    counter = counter + 1
    local run = counter % 100000
    local body = "levelid=2&total_run=" .. run .. "&total_collectibles=1&total_score=" .. (run + 10)
    return wrk.format(nil, nil, nil, body)
end
