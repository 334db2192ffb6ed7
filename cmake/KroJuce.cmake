# JUCE's modules compiled once, into one static library that every plug-in,
# tool and test links. Its configuration macros are public so that every
# translation unit sees the same JUCE.
set(KRO_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_processors juce_opengl)

set(KRO_JUCE_CONFIG
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_DARK_SPLASH_SCREEN=1
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    # Lets tests pump the message loop; plug-in code never runs a modal loop.
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    LINUX=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)

add_library(kro_juce STATIC)
foreach(module IN LISTS KRO_JUCE_MODULES)
    # Private: the module sources compile here and nowhere else.
    target_link_libraries(kro_juce PRIVATE juce::${module})
    list(APPEND KRO_JUCE_CONFIG JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_definitions(kro_juce PUBLIC ${KRO_JUCE_CONFIG})
target_include_directories(kro_juce SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_compile_options(kro_juce PRIVATE -w)

# Debian builds JUCE's image codecs against the system libraries.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(kro_juce PRIVATE PNG::PNG JPEG::JPEG)
