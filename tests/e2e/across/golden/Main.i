((file-version 1)
(kelc-version "0.1")
(compile-date "2026-12-27 2:44:53.736191")
(selectors
 ("i_main_r" "r" "i")
 ("i_helped" "" "i")
 ("r_new" "" "r")
 ("i_doubleSize" "" "i")
 ("i_describe_x" "x" "i")
 ("i_describe_d" "d" "i")
 ("i_kindsTwice" "" "i")
 ("i_describe_i" "i" "i")
 ("i_describe_r" "r" "i"))
(dynamic-selectors
 ("i_describe_x"
  "i_describe_d"
  "i_describe_r"))
(strings)
(extension nil (class "across" "Main") (file "Main.t")
 (supers
  ("kit" "Object")
  (class "across" "Helper"))
 (methods
  ("i_main_r" c_across_Main_i_main_r)))
(extension nil (instance "across" "Main") (file "Main.t")
 (supers
  ("kit" "Object"))))
