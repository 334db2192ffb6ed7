-- Loads one Linux VST plug-in in Ardour's headless Lua session, a host built without our
-- VST 2.4 header, and prints what Ardour sees of it, a line per fact.
-- Environment: PROBE_VST_DIR (folder of .so files), PROBE_PLUGIN (name or unique ID),
-- PROBE_SESSION_DIR (a folder that must not exist yet), PROBE_PARAM (index to set),
-- PROBE_VALUE (normalised value to set).
-- Exit status: 0 when everything worked, 2 on a failure it noticed, 1 on a Lua error.
io.stdout:setvbuf("line")
local function fail(msg) print("PROBE_FAIL " .. msg) io.stdout:flush() os.exit(2) end

local dir = os.getenv("PROBE_VST_DIR") or fail("PROBE_VST_DIR unset")
local want = os.getenv("PROBE_PLUGIN") or fail("PROBE_PLUGIN unset")
local session_dir = os.getenv("PROBE_SESSION_DIR") or fail("PROBE_SESSION_DIR unset")
local param_index = tonumber(os.getenv("PROBE_PARAM") or "0")
local param_value = tonumber(os.getenv("PROBE_VALUE") or "0.25")
local scanner = "/usr/lib/ardour7/ardour-vst-scanner"

-- The headless session only reads the scan cache, so scan every library first.
local files = io.popen("find '" .. dir .. "' -maxdepth 1 -name '*.so' | sort")
for f in files:lines() do
  os.execute(scanner .. " -q -f '" .. f .. "' >/dev/null 2>&1")
end
files:close()

-- Listing and loading plug-ins needs a session (it runs on the dummy audio back end).
local session = create_session(session_dir, "probe", 48000)
if not session then fail("create_session " .. session_dir) end

local found = 0
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == ARDOUR.PluginType.LXVST then
    found = found + 1
    print(string.format("PLUGIN name=%s uid=%s creator=%s", p.name, p.unique_id, p.creator))
  end
end
print("PLUGIN_COUNT " .. found)

local processor = ARDOUR.LuaAPI.new_plugin(session, want, ARDOUR.PluginType.LXVST, "")
if processor:isnil() then fail("instantiate " .. want) end
local insert = processor:to_insert()
local plugin = insert:plugin(0)
print(string.format("INSTANCE name=%s uid=%s maker=%s", plugin:name(), plugin:unique_id(), plugin:maker()))

local count = plugin:parameter_count()
print("PARAM_COUNT " .. count)
for i = 0, count - 1 do
  local _, t = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
  print(string.format("PARAM %d name=%s", i, t[2].label))
end

if param_index >= count then fail("parameter index out of range") end
if not ARDOUR.LuaAPI.set_plugin_insert_param(insert, param_index, param_value) then fail("set parameter") end
local back, ok = ARDOUR.LuaAPI.get_plugin_insert_param(insert, param_index, true)
if not ok[3] then fail("get parameter") end
print(string.format("SET %d %.6f READBACK %.6f", param_index, param_value, back))

close_session()
print("PROBE_OK")
os.exit(0)
