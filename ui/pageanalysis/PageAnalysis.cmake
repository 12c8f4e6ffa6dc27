# The page-analysis report template travels inside the program and is copied
# to the reports folder, beside the search-engine report templates.
set(_pa_report_dir ${PROJECT_SOURCE_DIR}/resources/reports)
qt_add_resources(quorvane_ui "page_analysis_template"
  PREFIX "/reports"
  BASE ${_pa_report_dir}
  FILES ${_pa_report_dir}/page_analysis.html)
