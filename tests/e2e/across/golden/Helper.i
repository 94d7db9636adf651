((file-version 1)
(kelc-version "0.1")
(compile-date "2026-12-27 2:44:53.729320")
(selectors
 ("i_helped" "" "i"))
(strings)
(extension nil (class "across" "Helper") (file "Helper.t")
 (supers
  ("kal" "State"))
 (methods
  ("i_helped" c_across_Helper_i_helped)))
(extension nil (instance "across" "Helper") (file "Helper.t")
 (supers
  ("kal" "State"))))
