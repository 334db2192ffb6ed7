# kro_add_plugin(<target>
#     PRODUCT_NAME "KRO Live"  OUTPUT_NAME KRO-LV  CODE KRLV  VERSION 1.0.0
#     PARAMETER_COUNT 150  [LATENCY 512]  DESCRIPTION "..."  SOURCES ...  LINK ...
#     [BUSY_SETTINGS "Parameter Name=shown value" ...]  [NO_INSTALL])
# BUSY_SETTINGS make the plug-in do as much as it can; the benchmarks and the host
# tests set them as typed values.
# One VST 2.4 shared library: the plug-in's own code, the framework and JUCE's VST
# client compiled with this plug-in's identity. LATENCY is the delay in samples the
# plug-in reports before its first prepare (0 when left out).
set(KRO_VST_CLIENT_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/../framework/juceinternals/JuceVstClient.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../framework/client/VstClient.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../framework/client/VstClientUtilities.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../framework/client/PluginBuildInfo.cpp")
# JUCE's own sources, compiled without warnings; our entry points keep theirs.
set(KRO_JUCE_CLIENT_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/../framework/juceinternals/JuceVstClient.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../framework/client/VstClientUtilities.cpp")
set(KRO_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(KRO_VENDOR "Velmaren")
set(KRO_VST_INSTALL_DIR "$ENV{HOME}/.vst" CACHE PATH "Where the plug-ins are installed")
set(KRO_VENDOR_CODE "Velm")

function(kro_four_char_code text out_var)
    string(HEX "${text}" hex)
    set(${out_var} "0x${hex}" PARENT_SCOPE)
endfunction()

function(kro_add_plugin target)
    cmake_parse_arguments(ARG "NO_INSTALL" "PRODUCT_NAME;OUTPUT_NAME;CODE;VERSION;DESCRIPTION;PARAMETER_COUNT;LATENCY" "SOURCES;LINK;BUSY_SETTINGS" ${ARGN})

    if(NOT DEFINED ARG_LATENCY)
        set(ARG_LATENCY 0)
    endif()

    string(REPLACE "." ";" version_parts "${ARG_VERSION}")
    list(GET version_parts 0 major)
    list(GET version_parts 1 minor)
    list(GET version_parts 2 patch)
    math(EXPR version_code "(${major} << 16) | (${minor} << 8) | ${patch}" OUTPUT_FORMAT HEXADECIMAL)
    kro_four_char_code("${ARG_CODE}" plugin_code)
    kro_four_char_code("${KRO_VENDOR_CODE}" vendor_code)

    add_library(${target} SHARED ${ARG_SOURCES} ${KRO_VST_CLIENT_SOURCES})
    set_source_files_properties(${KRO_JUCE_CLIENT_SOURCES} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-w")
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME "${ARG_OUTPUT_NAME}"
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/vst"
        KRO_PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        KRO_CODE "${ARG_CODE}"
        KRO_VERSION "${ARG_VERSION}"
        KRO_PARAMETER_COUNT "${ARG_PARAMETER_COUNT}"
        KRO_LATENCY "${ARG_LATENCY}"
        KRO_BUSY_SETTINGS "${ARG_BUSY_SETTINGS}")
    target_compile_definitions(${target} PRIVATE
        JucePlugin_Build_VST=1 JucePlugin_Build_VST3=0 JucePlugin_Build_AU=0 JucePlugin_Build_AUv3=0
        JucePlugin_Build_AAX=0 JucePlugin_Build_Standalone=0 JucePlugin_Build_Unity=0 JucePlugin_Build_LV2=0
        JucePlugin_Enable_ARA=0
        JucePlugin_Name="${ARG_PRODUCT_NAME}"
        JucePlugin_Desc="${ARG_DESCRIPTION}"
        JucePlugin_Manufacturer="${KRO_VENDOR}"
        JucePlugin_ManufacturerWebsite=""
        JucePlugin_ManufacturerEmail=""
        JucePlugin_ManufacturerCode=${vendor_code}
        JucePlugin_PluginCode=${plugin_code}
        JucePlugin_IsSynth=0 JucePlugin_WantsMidiInput=0 JucePlugin_ProducesMidiOutput=0
        JucePlugin_IsMidiEffect=0 JucePlugin_EditorRequiresKeyboardFocus=0
        JucePlugin_Version=${ARG_VERSION}
        JucePlugin_VersionString="${ARG_VERSION}"
        JucePlugin_VersionCode=${version_code}
        JucePlugin_VSTUniqueID=JucePlugin_PluginCode
        JucePlugin_VSTCategory=kPlugCategEffect
        JucePlugin_VSTNumMidiInputs=16 JucePlugin_VSTNumMidiOutputs=16)
    target_link_libraries(${target} PRIVATE velmaren kro_vst2_abi kro_warnings ${ARG_LINK})
    # Static libraries stay private to the plug-in: only the entry points are exported.
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL
                        "-Wl,--version-script=${KRO_CMAKE_DIR}/PluginExports.map")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KRO_CMAKE_DIR}/PluginExports.map")

    if(NOT ARG_NO_INSTALL)
        install(TARGETS ${target} LIBRARY DESTINATION "${KRO_VST_INSTALL_DIR}")
    endif()
    set_property(GLOBAL APPEND PROPERTY KRO_PLUGINS ${target})
endfunction()

# Writes a header listing every plug-in added so far, with what a host must see of it:
# the host tests and the benchmarks load them from there.
function(kro_write_plugin_list output)
    get_property(plugins GLOBAL PROPERTY KRO_PLUGINS)
    set(entries "")
    foreach(plugin IN LISTS plugins)
        get_target_property(name ${plugin} KRO_PRODUCT_NAME)
        get_target_property(code ${plugin} KRO_CODE)
        get_target_property(version ${plugin} KRO_VERSION)
        get_target_property(parameter_count ${plugin} KRO_PARAMETER_COUNT)
        get_target_property(latency ${plugin} KRO_LATENCY)
        get_target_property(busy_settings ${plugin} KRO_BUSY_SETTINGS)
        set(busy "")
        foreach(setting IN LISTS busy_settings)
            string(FIND "${setting}" "=" split)
            string(SUBSTRING "${setting}" 0 ${split} parameter)
            math(EXPR value_start "${split} + 1")
            string(SUBSTRING "${setting}" ${value_start} -1 value)
            string(APPEND busy "{ \"${parameter}\", \"${value}\" }, ")
        endforeach()
        string(REPLACE "." ";" version_parts "${version}")
        list(GET version_parts 0 major)
        list(GET version_parts 1 minor)
        list(GET version_parts 2 patch)
        math(EXPR version_code "(${major} << 16) | (${minor} << 8) | ${patch}")
        string(APPEND entries
            "    { \"${plugin}\", \"$<TARGET_FILE:${plugin}>\", \"${name}\", \"${code}\", ${version_code}, ${parameter_count}, ${latency}, { ${busy}} },\n")
    endforeach()
    set(KRO_PLUGIN_ENTRIES "${entries}")
    configure_file("${KRO_CMAKE_DIR}/PluginList.h.in" "${output}.configured" @ONLY)
    file(GENERATE OUTPUT "${output}" INPUT "${output}.configured")
endfunction()
