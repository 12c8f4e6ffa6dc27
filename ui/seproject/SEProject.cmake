# The search-engine project windows draw graphs and print; the report
# templates travel inside the program and are copied to the reports folder.
find_package(Qt6 REQUIRED COMPONENTS Charts PrintSupport)
target_link_libraries(quorvane_ui PUBLIC Qt6::Charts Qt6::PrintSupport)

set(_se_report_dir ${PROJECT_SOURCE_DIR}/resources/reports)
qt_add_resources(quorvane_ui "se_report_templates"
  PREFIX "/reports"
  BASE ${_se_report_dir}
  FILES ${_se_report_dir}/se_main.html ${_se_report_dir}/se_keyword.html ${_se_report_dir}/se_searchengine.html
        ${_se_report_dir}/se_domain.html ${_se_report_dir}/se_page.html)
