// Stands for a test its folder builds another way: the discovery leaves it alone.
#error "a test of an excepted folder was built"
