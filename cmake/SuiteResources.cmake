# suite_add_resources(<library> <objects-target> <part>...): compiles the
# resource scripts <part>/res/*.rc of a library into its objects.
function(suite_add_resources library objects)
endfunction()
