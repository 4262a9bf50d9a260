# The layers of the code, each a top-level folder, and the layers below that each one
# uses. This is the one place where they are written: a library links the libraries of the
# layers it uses (vuk_library), the tests of a layer link what it links (tests/), and the
# layer check (CheckLayers.cmake) refuses an include from any other layer. A layer may use
# what the layers it uses may use.
#
# core, imaging, import, files, widgets, window, viewer, dialog and app are libraries named
# vuk<layer>; cli, bench and fuzz are programs; tests/support holds the tests' fixtures.

set(vuk_layers core imaging import files widgets window viewer dialog app cli bench fuzz
               tests/support)

set(vuk_layer_core_uses "")
set(vuk_layer_imaging_uses core)
set(vuk_layer_import_uses imaging)
set(vuk_layer_files_uses imaging)
set(vuk_layer_widgets_uses "")
set(vuk_layer_window_uses imaging widgets)
set(vuk_layer_viewer_uses imaging widgets)
set(vuk_layer_dialog_uses import files window)
set(vuk_layer_app_uses dialog viewer)
set(vuk_layer_cli_uses import files)
set(vuk_layer_bench_uses app tests/support)
set(vuk_layer_fuzz_uses import files tests/support)
set(vuk_layer_tests/support_uses imaging)

# Every layer that `layer` may use, the ones it uses through others included, into `out`;
# `layer` itself is not among them.
function(vuk_layer_closure layer out)
  set(found "")
  set(pending ${vuk_layer_${layer}_uses})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST found)
      list(APPEND found ${next})
      list(APPEND pending ${vuk_layer_${next}_uses})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
