-- wrk script: the host's ping action with the token from the environment.
wrk.method = "POST"
wrk.body = '{"action":"ping"}'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Quen-Token"] = os.getenv("VESTROLANDE_TOKEN")
wrk.headers["Host"] = "127.0.0.1:" .. os.getenv("VESTROLANDE_PORT")
