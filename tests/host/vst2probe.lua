-- Headless LXVST probe for ardour7-lua (luasession).
-- Env: PROBE_VST_DIR (folder with *.so), PROBE_PLUGIN (name or unique id),
--      PROBE_SESSION_DIR (non-existent dir for a throw-away session),
--      PROBE_PARAM (index to set, default 0), PROBE_VALUE (default 0.25),
--      PROBE_TOLERANCE (allowed readback difference, default 1e-4)
io.stdout:setvbuf("line")
local function fail(msg) print("PROBE_FAIL " .. msg) io.stdout:flush() os.exit(2) end

local dir    = os.getenv("PROBE_VST_DIR") or fail("PROBE_VST_DIR unset")
local want   = os.getenv("PROBE_PLUGIN") or fail("PROBE_PLUGIN unset")
local sdir   = os.getenv("PROBE_SESSION_DIR") or fail("PROBE_SESSION_DIR unset")
local pidx   = tonumber(os.getenv("PROBE_PARAM") or "0")
local pval   = tonumber(os.getenv("PROBE_VALUE") or "0.25")
local ptol   = tonumber(os.getenv("PROBE_TOLERANCE") or "1e-4") -- plug-in may quantise
local scanner = "/usr/lib/ardour7/ardour-vst-scanner"

-- 1. scan: luasession only reads the VST2 cache (never runs the scanner),
--    so run the out-of-process scanner on every .so first. It writes
--    $XDG_CACHE_HOME/ardour7/vst/<sha1>-x64.v2i
local t0 = ARDOUR.LuaAPI.monotonic_time()
local ls = io.popen("find '" .. dir .. "' -maxdepth 1 -name '*.so' | sort")
for f in ls:lines() do
  local ok, how, code = os.execute(scanner .. " -q -f '" .. f .. "' >/dev/null 2>&1")
  print(string.format("SCAN file=%s exit=%s", f, tostring(code)))
end
ls:close()
print(string.format("SCAN_TIME_MS %d", (ARDOUR.LuaAPI.monotonic_time() - t0) // 1000))

-- 2. a session is required: it starts the Dummy backend and calls
--    init_post_engine(), which loads the plugin list from the cache
local s = create_session(sdir, "probe", 48000)
if not s then fail("create_session " .. sdir) end
print("BACKEND " .. AudioEngine:current_backend_name())

-- 3. list LXVST plug-ins
local n = 0
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == ARDOUR.PluginType.LXVST then
    n = n + 1
    print(string.format("PLUGIN name=%s uid=%s creator=%s path=%s", p.name, p.unique_id, p.creator, p.path))
  end
end
print("PLUGIN_COUNT " .. n)

-- 4. instantiate (matches name or unique_id)
local proc = ARDOUR.LuaAPI.new_plugin(s, want, ARDOUR.PluginType.LXVST, "")
if proc:isnil() then fail("instantiate " .. want) end
local pi = proc:to_insert()
local plug = pi:plugin(0)
print(string.format("INSTANCE name=%s uid=%s maker=%s label=%s", plug:name(), plug:unique_id(), plug:maker(), plug:label()))

-- 5. parameters (index = VST parameter index; values are normalised 0..1)
local np = plug:parameter_count()
print("PARAM_COUNT " .. np)
for i = 0, np - 1 do
  local _, t = plug:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
  local v = ARDOUR.LuaAPI.get_plugin_insert_param(pi, i, true)
  print(string.format("PARAM %d name=%s value=%.6f default=%.6f", i, t[2].label, v, t[2].normal))
end

if pidx >= np then fail("param index out of range") end
if not ARDOUR.LuaAPI.set_plugin_insert_param(pi, pidx, pval) then fail("set param") end
local back, okt = ARDOUR.LuaAPI.get_plugin_insert_param(pi, pidx, true)
if not okt[3] then fail("get param") end
print(string.format("SET %d %.6f READBACK %.6f", pidx, pval, back))
if math.abs(back - pval) > ptol then fail("readback mismatch") end

close_session()
print("PROBE_OK")
os.exit(0)
